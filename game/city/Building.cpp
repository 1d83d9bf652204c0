/*
 * Counts the hits of "Head" objects and picks between a one-second shake and a collapse. Both
 * paths drive the same RotationTween: a shake switches it on and a delayed OFFRotation switches it
 * off, while a collapse switches it on and schedules no end. The collapse also feeds the shared
 * score, the sound player, the mode counts and the level's building target.
 */
#include "game/city/Building.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/RotationTween.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/LevelTargets.h"
#include "game/level/PointsPopups.h"
#include "game/state/Globalscript.h"

namespace game {

namespace {

constexpr int kCollapsingHit = 5;
constexpr float kEffectHeight = 5;
constexpr float kEffectLife = 3;

}  // namespace

void Building::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Head")) return;
    AttackingHit += 1;
    // Equality, not a threshold, lets the counter pass 5 without a second collapse. A building
    // bound with AttackingHit at 2 falls on its third hit (3, 4, 5).
    if (AttackingHit != kCollapsingHit) {
        ShowHit(collision);
        BuildingRotation();
        return;
    }
    Collapse();
}

void Building::Collapse() {
    gameObject().Require<engine::RotationTween>().SetEnabled(true);
    gameObject().Require<engine::Rigidbody>().SetIsKinematic(false);
    gameObject().Require<engine::MeshCollider>().SetEnabled(false);
    // The height is a fixed world height, not the building's own: one standing at (12, 0, -7) gets
    // its effects at (12, 5, -7).
    const engine::Vec3 at(transform().position().x, kEffectHeight, transform().position().z);
    const engine::Quat turn = transform().rotation();
    engine::GameObject& first = Spawn(*this, BuildingExplosionEffect, at, turn);
    engine::GameObject& second = Spawn(*this, buildingexplosioneffect2, at, turn);
    engine::GameObject& third = Spawn(*this, buildingexplosionsffect3, at, turn);
    Globalscript::Score += Score;
    PointsPopups::Show(transform().position(), Score);
    world().Destroy(first, kEffectLife);
    world().Destroy(second, kEffectLife);
    world().Destroy(third, kEffectLife);
    AudioScript::instance->playHousesounds();
    CountInModes1And2(*this);
    // Asked once, because a yes also shows the counted mark; LevelTargets is touched only on that
    // yes.
    if (CountsInMode3(*this)) LevelTargets::instance->building += 1;
}

void Building::ShowHit(const engine::Collision& collision) {
    engine::GameObject* effect = HitEffect.TryGet();
    if (!effect) return;
    // Where the fist or foot met the wall; a contact without points shows at the hitter.
    const engine::Vec3 at = collision.contacts.empty()
                                ? collision.gameObject->transform().position()
                                : collision.contacts.front().point;
    engine::GameObject& shown = world().Instantiate(*effect, at, transform().rotation());
    // Makes the copy show even when its template is kept switched off.
    shown.SetActive(true);
    world().Destroy(shown, kHitEffectLife);
}

void Building::BuildingRotation() {
    gameObject().Require<engine::RotationTween>().SetEnabled(true);
    // The string must match the name given to Method in Bind.
    Invoke("OFFRotation", 1);
}

void Building::OFFRotation() {
    gameObject().Require<engine::RotationTween>().SetEnabled(false);
}

void Building::Bind(engine::ClassRegistry& r) {
    engine::Class<Building>(r, "Building")
        .Field("Score", &Building::Score)
        .Field("AttackingHit", &Building::AttackingHit)
        .Field("BuildingExplosionEffect", &Building::BuildingExplosionEffect)
        .Field("buildingexplosioneffect2", &Building::buildingexplosioneffect2)
        .Field("buildingexplosionsffect3", &Building::buildingexplosionsffect3)
        .Field("HitEffect", &Building::HitEffect)
        .Method("BuildingRotation", &Building::BuildingRotation)
        .Method("OFFRotation", &Building::OFFRotation);
}

}  // namespace game
