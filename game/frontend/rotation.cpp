/*
 * Turns its object about x by `speed` scaled with the frame time, so the pace does not depend on
 * frame rate.
 */
#include "game/frontend/rotation.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace game {

void rotation::Update() {
    transform().Rotate(engine::Vec3{world().time().deltaTime * static_cast<float>(speed), 0, 0});
}

void rotation::Bind(engine::ClassRegistry& r) {
    engine::Class<rotation>(r, "rotation").Field("speed", &rotation::speed);
}

}  // namespace game
