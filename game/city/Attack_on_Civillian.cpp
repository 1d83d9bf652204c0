#include "game/city/Attack_on_Civillian.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/NavMeshMovement.h"

namespace game {

void Attack_on_Civillian::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject& struck = *collision.gameObject;
    if (!struck.CompareTag("Male") && !struck.CompareTag("Female")) return;
    auto* civilian = struck.GetComponent<NavMeshMovement>();
    if (!civilian) throw engine::MissingReference("no NavMeshMovement on " + struck.Path());
    civilian->startragdoll(transform(), pushForce);
    auto* body = struck.GetComponent<engine::Rigidbody>();
    if (!body) throw engine::MissingReference("no Rigidbody on " + struck.Path());
    const engine::Vec3 forward = transform().forward();
    const engine::Vec3 up = transform().up();
    switch (forcedirection) {
        case ForceDirection::Forward:
            body->AddForce(forward * pushForce);
            break;
        case ForceDirection::Up_Farward:
            body->AddForce(forward * pushForce + up * (pushForce / 2));
            break;
        case ForceDirection::Up:
            body->AddForce(up * pushForce);
            break;
    }
}

}  // namespace game
