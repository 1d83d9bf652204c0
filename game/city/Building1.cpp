/*
 * Brings a building down on its fifth "Head" hit and books the result under the current game mode.
 * The collapse frees the body, switches the collider off, spawns the effect and adds the points,
 * then takes the building off the minimap and stops its travel before the counts. It makes those
 * counts itself instead of calling the shared counting functions, so it asks for no counted mark.
 */
#include "game/city/Building1.h"

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/Minimap.h"
#include "engine/packages/WaypointMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/AudioScript.h"
#include "game/city/CountingRule.h"
#include "game/level/Manager.h"
#include "game/level/PointsPopups.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"

namespace game {

engine::Ref<Building1> Building1::inc;

void Building1::Awake() {
    inc = this;
}

void Building1::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject->CompareTag("Head")) return;
    AttackingHit += 1;
    // Only the step from 4 to 5 triggers it; a sixth hit raises the counter and does nothing more.
    if (AttackingHit == 5) Collapse();
}

void Building1::Collapse() {
    gameObject().Require<engine::Rigidbody>().SetIsKinematic(false);
    gameObject().Require<engine::BoxCollider>().SetEnabled(false);
    engine::GameObject& effect =
        Spawn(*this, BuildingExplosionEffect, transform().position(), transform().rotation());
    Globalscript::Score += Score;
    PointsPopups::Show(transform().position(), Score);
    world().Destroy(effect, 3);
    AudioScript::instance->playHousesounds();
    gameObject().Require<engine::MinimapItem>().Hide();
    gameObject().Require<engine::WaypointMover>().Disable();
    if (Globalscript::currentlevel <= 10 && Mood(*this) == 1) Manager::instance->completetete += 1;
    // Unlike every other count of the city, a level number of 0 or below does not count here.
    const int level = Globalscript::currentlevel1;
    if (level >= 1 && level <= 10 && Mood(*this) == 2) {
        Manager::instance->completetete1 += 1;
        robo1->SetActive(false);
    }
    // Each mode has its own level number: in mode 3 a currentlevel2 of 10 still adds one, 11 adds
    // nothing.
    if (Globalscript::currentlevel2 <= 10 && Mood(*this) == 3)
        Manager::instance->completetete2 += 1;
}

void Building1::ResetClassState() {
    // A static reference outlives the scene it was set in, so it is emptied here.
    inc = {};
}

void Building1::Bind(engine::ClassRegistry& r) {
    engine::Class<Building1>(r, "Building1")
        .Field("Score", &Building1::Score)
        .Field("AttackingHit", &Building1::AttackingHit)
        .Field("BuildingExplosionEffect", &Building1::BuildingExplosionEffect)
        .Field("robo1", &Building1::robo1)
        .Method("BuildingRotation", &Building1::BuildingRotation)
        .Method("OFFRotation", &Building1::OFFRotation);
}

}  // namespace game
