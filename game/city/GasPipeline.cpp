/*
 * Frees the pipeline's body and pushes it whenever a "Player" contact begins.
 */
#include "game/city/GasPipeline.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/CountingRule.h"

namespace game {

void GasPipeline::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Player")) return;
    engine::Rigidbody& body = gameObject().Require<engine::Rigidbody>();
    // This has to come before AddForce, since a kinematic body does not respond to forces.
    body.SetIsKinematic(false);
    body.AddForce(transform().forward() * 25.0f);
}

void GasPipeline::Bind(engine::ClassRegistry& r) {
    engine::Class<GasPipeline>(r, "GasPipeline").Field("score", &GasPipeline::score);
}

}  // namespace game
