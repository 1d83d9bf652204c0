#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

// The part of a blast that both explosion classes share. For every collider overlapping the
// sphere of `radius` around `centre` on the layers of `layerMask`, in the order the overlap
// query returns them, that has a physics body: the explosion object is turned to face the
// collider horizontally, and `push` is given the body, the collider and the linear falloff
// (radius - d) / radius of the collider's object position, unclamped, so it is negative for
// an object that lies beyond the rim while its collider reaches inside.
void ForEachBodyInBlast(
    engine::Component& explosion, const engine::Vec3& centre, float radius, int layerMask,
    const std::function<void(engine::Rigidbody&, engine::Collider&, float falloff)>& push);

// A radius the falloff cannot divide by: logged once for the blast, which then pushes nothing.
bool RefuseRadius(engine::Component& explosion, float radius);

}  // namespace game
