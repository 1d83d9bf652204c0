#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Codec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

// Where an explosion pushes the bodies it reaches, from its own axes (set in the scene by name:
// "Forward", "Up", "Forward_Up").
enum class BlastDirection { Forward = 0, Up = 1, Forward_Up = 2 };

// The force of a push of size `push` along `direction` of the explosion's axes; Forward_Up adds
// half the push upwards.
engine::Vec3 BlastForce(const engine::Transform& explosion, BlastDirection direction, float push);

// Gives `body` the force and the spin every blast gives.
void PushBody(engine::Rigidbody& body, const engine::Collider& collider, const engine::Vec3& force);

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

namespace engine {

template <>
struct EnumNames<game::BlastDirection> {
    static constexpr const char* names[] = {"Forward", "Up", "Forward_Up"};
};

}  // namespace engine
