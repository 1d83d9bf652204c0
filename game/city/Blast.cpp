/*
 * Finds the bodies an explosion reaches and supplies the force and spin to give them. RefuseRadius
 * belongs before ForEachBodyInBlast, whose callback can combine BlastForce and PushBody.
 */
#include "game/city/Blast.h"

#include <string>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace game {

void ForEachBodyInBlast(
    engine::Component& explosion, const engine::Vec3& centre, float radius, int layerMask,
    const std::function<void(engine::Rigidbody&, engine::Collider&, float falloff)>& push) {
    auto* physics = explosion.world().Find<engine::PhysicsWorld>();
    if (!physics) throw engine::MissingReference("no physics in the world for a blast");
    for (engine::Collider* collider : physics->OverlapSphere(centre, radius, layerMask)) {
        const engine::Vec3 at = collider->transform().position();
        const float d = glm::distance(at, centre);
        engine::Rigidbody* body = collider->attachedRigidbody();
        // Skipped before the turn; a body with several overlapping colliders is visited once for
        // each.
        if (!body) continue;
        engine::Transform& self = explosion.transform();
        // Using the explosion's own height keeps the turn horizontal. It comes before the
        // callback, so forward there points towards this collider.
        self.LookAt(engine::Vec3(at.x, self.position().y, at.z));
        // With radius 10, a distance of 4 gives 0.6 and one of 12 gives -0.2.
        push(*body, *collider, (radius - d) / radius);
    }
}

engine::Vec3 BlastForce(const engine::Transform& explosion, BlastDirection direction, float push) {
    switch (direction) {
        case BlastDirection::Up:
            return explosion.up() * push;
        case BlastDirection::Forward_Up:
            // A push of 100 gives 100 forward and 50 up.
            return explosion.forward() * push + explosion.up() * (push * 0.5f);
        case BlastDirection::Forward:
        default:
            return explosion.forward() * push;
    }
}

void PushBody(engine::Rigidbody& body, const engine::Collider& collider,
              const engine::Vec3& force) {
    body.AddForce(force);
    // The spin has a fixed size, whatever the force.
    body.AddRelativeTorque(collider.transform().forward() * 100.0f);
}

bool RefuseRadius(engine::Component& explosion, float radius) {
    // Written this way round, the test also refuses NaN.
    if (radius > 0) return false;
    explosion.world().log().Warning(explosion.gameObject().Path() + "/" + explosion.className() +
                                    ": Radius " + std::to_string(radius) +
                                    " is not above 0; the blast pushes nothing");
    return true;
}

}  // namespace game
