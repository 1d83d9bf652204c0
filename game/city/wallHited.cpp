/*
 * Handles hits by objects tagged "Player" or "Tail": the points and the popup come first, then the
 * wall's body is released and the sound and mode counts follow.
 */
#include "game/city/wallHited.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/PointsPopups.h"
#include "game/state/Globalscript.h"

namespace game {

void wallHited::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject& other = *collision.gameObject;
    if (!other.CompareTag("Player") && !other.CompareTag("Tail")) return;
    Globalscript::Score += Score;
    PointsPopups::Show(transform().position(), Score);
    engine::Rigidbody& body = gameObject().Require<engine::Rigidbody>();
    // Both switches are needed for the fall: gravity does not move a kinematic body.
    body.SetIsKinematic(false);
    body.SetUseGravity(true);
    AudioScript::instance->playBrickWallCollisionSound();
    CountInModes1And2(*this);
}

void wallHited::Bind(engine::ClassRegistry& r) {
    engine::Class<wallHited>(r, "wallHited").Field("Score", &wallHited::Score);
}

}  // namespace game
