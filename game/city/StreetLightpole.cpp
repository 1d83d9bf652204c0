/*
 * Passes one touch by the object tagged "Player" along a chain: the pole's body is freed and
 * pushed, then the score, the popup, the sound and the mode counts follow. The total and the popup
 * take the same `score`, so they agree.
 */
#include "game/city/StreetLightpole.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/PointsPopups.h"
#include "game/state/Globalscript.h"

namespace game {

void StreetLightpole::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Player")) return;
    engine::Rigidbody& body = gameObject().Require<engine::Rigidbody>();
    // A kinematic body ignores forces, so it is released before the push.
    body.SetIsKinematic(false);
    body.AddForce(transform().forward() * 10.0f);
    Globalscript::Score += score;
    PointsPopups::Show(transform().position(), score);
    AudioScript::instance->PlayPolesound();
    CountInModes1And2(*this);
}

void StreetLightpole::Bind(engine::ClassRegistry& r) {
    engine::Class<StreetLightpole>(r, "StreetLightpole").Field("score", &StreetLightpole::score);
}

}  // namespace game
