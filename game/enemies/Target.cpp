/*
 * Moves its object round a circle; Start must run before Update, since it records the centre.
 */
#include "game/enemies/Target.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

namespace game {

void Target::Bind(engine::ClassRegistry& r) {
    engine::Class<Target>(r, "Target");
}

void Target::Start() {
    const engine::Vec3 p = transform().position();
    _centre = {p.x, p.y};
}

void Target::Update() {
    _angle += RotateSpeed * world().time().deltaTime;
    // Angle 0 is the top, 70 units above the centre.
    transform().SetPosition(
        {_centre.x + std::sin(_angle) * Radius, _centre.y + std::cos(_angle) * Radius, 0});
}

}  // namespace game
