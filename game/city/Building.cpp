#include "game/city/Building.h"

#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/RotationTween.h"
#include "engine/physics/MeshCollider.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/LevelTargets.h"
#include "game/state/Globalscript.h"

namespace game {

namespace {

constexpr int kCollapsingHit = 5;
constexpr float kEffectHeight = 5;
constexpr float kEffectLife = 3;

engine::RotationTween& TweenOf(const engine::Component& building) {
    auto* tween = building.gameObject().GetComponent<engine::RotationTween>();
    if (!tween)
        throw engine::MissingReference("no RotationTween on " + building.gameObject().Path());
    return *tween;
}

}  // namespace

void Building::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Head")) return;
    AttackingHit += 1;
    if (AttackingHit != kCollapsingHit) {
        BuildingRotation();
        return;
    }
    Collapse();
}

void Building::Collapse() {
    TweenOf(*this).SetEnabled(true);
    OwnBody(*this).SetIsKinematic(false);
    auto* mesh = gameObject().GetComponent<engine::MeshCollider>();
    if (!mesh) throw engine::MissingReference("no MeshCollider on " + gameObject().Path());
    mesh->SetEnabled(false);
    const engine::Vec3 at(transform().position().x, kEffectHeight, transform().position().z);
    const engine::Quat turn = transform().rotation();
    engine::GameObject& first = Spawn(*this, BuildingExplosionEffect, at, turn);
    engine::GameObject& second = Spawn(*this, buildingexplosioneffect2, at, turn);
    engine::GameObject& third = Spawn(*this, buildingexplosionsffect3, at, turn);
    Globalscript::Score += Score;
    world().Destroy(first, kEffectLife);
    world().Destroy(second, kEffectLife);
    world().Destroy(third, kEffectLife);
    AudioScript::instance->playHousesounds();
    CountInModes1And2(*this);
    if (CountsInMode3(*this)) LevelTargets::instance->building += 1;
}

void Building::BuildingRotation() {
    TweenOf(*this).SetEnabled(true);
    Invoke("OFFRotation", 1);
}

void Building::OFFRotation() {
    TweenOf(*this).SetEnabled(false);
}

void Building::Bind(engine::ClassRegistry& r) {
    engine::Class<Building>(r, "Building")
        .Field("Score", &Building::Score)
        .Field("AttackingHit", &Building::AttackingHit)
        .Field("BuildingExplosionEffect", &Building::BuildingExplosionEffect)
        .Field("buildingexplosioneffect2", &Building::buildingexplosioneffect2)
        .Field("buildingexplosionsffect3", &Building::buildingexplosionsffect3)
        .Method("BuildingRotation", &Building::BuildingRotation)
        .Method("OFFRotation", &Building::OFFRotation);
}

}  // namespace game
