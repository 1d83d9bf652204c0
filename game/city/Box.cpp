/*
 * Answers a touch by an object tagged "Player" with a push, points, a popup, a sound and a count.
 */
#include "game/city/Box.h"

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/PointsPopups.h"
#include "game/state/Globalscript.h"

namespace game {

void Box::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Player")) return;
    gameObject().Require<engine::Rigidbody>().AddForce(transform().forward() * 25.0f);
    // Nothing here latches the first touch: with `score` 2, three separate contacts add 6 to the
    // shared Score.
    Globalscript::Score += score;
    PointsPopups::Show(transform().position(), score);
    AudioScript::instance->PlayGasCylinderSound();
    CountInModes1And2(*this);
}

void Box::Bind(engine::ClassRegistry& r) {
    engine::Class<Box>(r, "Box").Field("score", &Box::score);
}

}  // namespace game
