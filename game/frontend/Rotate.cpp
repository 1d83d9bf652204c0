/*
 * Turns its object by a fixed step per Update, so the speed follows the frame rate.
 */
#include "game/frontend/Rotate.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace game {

void Rotate::Update() {
    transform().Rotate(engine::Vec3{0, 50, 0});
}

void Rotate::Bind(engine::ClassRegistry& r) {
    engine::Class<Rotate>(r, "Rotate").Field("cube", &Rotate::cube);
}

}  // namespace game
