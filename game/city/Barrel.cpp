/*
 * Turns one touch by an object tagged "Player" into a swap: two templates are spawned at the
 * barrel's pose, the barrel is switched off, and score, popup, sound and count follow.
 */
#include "game/city/Barrel.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/PointsPopups.h"
#include "game/state/Globalscript.h"

namespace game {

void Barrel::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Player")) return;
    gameObject().Require<engine::Rigidbody>().AddForce(transform().forward() * 25.0f);
    const engine::Vec3 at = transform().position();
    const engine::Quat turn = transform().rotation();
    engine::GameObject& cylinder = Spawn(*this, GasCyclinder, at, turn);
    engine::GameObject& flames = Spawn(*this, fire, at, turn);
    // Switched off rather than destroyed, so the transform can still be read for the popup below.
    // The flames then hang under the cylinder but have their own 8 s timer, which leaves the
    // cylinder standing.
    gameObject().SetActive(false);
    flames.transform().SetParent(&cylinder.transform(), true);
    world().Destroy(flames, 8);
    Globalscript::Score += score;
    PointsPopups::Show(transform().position(), score);
    AudioScript::instance->PlayGasCylinderSound();
    CountInModes1And2(*this);
}

void Barrel::Bind(engine::ClassRegistry& r) {
    engine::Class<Barrel>(r, "Barrel")
        .Field("score", &Barrel::score)
        .Field("GasCyclinder", &Barrel::GasCyclinder)
        .Field("fire", &Barrel::fire);
}

}  // namespace game
