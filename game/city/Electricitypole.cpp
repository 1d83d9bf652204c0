/*
 * Frees the pole's body and pushes it whenever a "Player" contact begins.
 */
#include "game/city/Electricitypole.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/CountingRule.h"

namespace game {

void Electricitypole::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Player")) return;
    engine::Rigidbody& body = gameObject().Require<engine::Rigidbody>();
    // The body must stop being kinematic before the push, because physics ignores forces on a
    // kinematic body.
    body.SetIsKinematic(false);
    body.AddForce(transform().forward() * 25.0f);
}

void Electricitypole::Bind(engine::ClassRegistry& r) {
    engine::Class<Electricitypole>(r, "Electricitypole");
}

}  // namespace game
