/*
 * Reacts to a touch by the object tagged "Player": the plant's own body is changed first, then the
 * points, the popup, the sound and the mode counts follow.
 */
#include "game/city/corn.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/PointsPopups.h"
#include "game/state/Globalscript.h"

namespace game {

void corn::OnCollisionEnter(const engine::Collision& collision) {
    // Leaves before anything is changed, so contact with other objects neither frees the plant nor
    // scores.
    if (!collision.gameObject->CompareTag("Player")) return;
    engine::Rigidbody& body = gameObject().Require<engine::Rigidbody>();
    body.AddForce(transform().forward() * 25.0f);
    body.SetIsKinematic(false);
    Globalscript::Score += score;
    PointsPopups::Show(transform().position(), score);
    AudioScript::instance->PlayTreesound();
    CountInModes1And2(*this);
}

void corn::Bind(engine::ClassRegistry& r) {
    engine::Class<corn>(r, "corn").Field("score", &corn::score);
}

}  // namespace game
