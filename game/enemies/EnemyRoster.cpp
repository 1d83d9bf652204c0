/*
 * Turns the current game mode and level into one table index and sets up the spawners, shooters
 * and turret from it on waking. The first Update then clears loose props around the player's live
 * form. Every Update also checks whether the police or robot spawner has lost its target and hands
 * it the live form. The spawner, turret and city references are optional: a missing one is
 * skipped.
 */
#include "game/enemies/EnemyRoster.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/PoliceAISpawner.h"
#include "game/enemies/Pursuit.h"
#include "game/enemies/Spawner.h"
#include "game/enemies/TransformableAISpawner.h"
#include "game/state/Globalscript.h"
#include "game/state/Prefs.h"

namespace game {

void EnemyRoster::Bind(engine::ClassRegistry& r) {
    engine::Class<EnemyRoster>(r, "EnemyRoster")
        .Field("Police", &EnemyRoster::Police)
        .Field("Robots", &EnemyRoster::Robots)
        .Field("Drones", &EnemyRoster::Drones)
        .Field("Shooters", &EnemyRoster::Shooters)
        .Field("Turret", &EnemyRoster::Turret)
        .Field("Forms", &EnemyRoster::Forms)
        .Field("PoliceCount", &EnemyRoster::PoliceCount)
        .Field("PoliceDelay", &EnemyRoster::PoliceDelay)
        .Field("RobotCount", &EnemyRoster::RobotCount)
        .Field("RobotDelay", &EnemyRoster::RobotDelay)
        .Field("DroneCount", &EnemyRoster::DroneCount)
        .Field("ShooterCount", &EnemyRoster::ShooterCount)
        .Field("TurretOn", &EnemyRoster::TurretOn)
        .Field("Clearing", &EnemyRoster::Clearing)
        .Field("Props", &EnemyRoster::Props);
}

int EnemyRoster::Entry() const {
    // A mode outside 1 to 3 is pulled to the nearest one, and each mode has its own level counter.
    const int mood = std::clamp(Mood(*this), 1, 3);
    const int level = mood == 1   ? Globalscript::currentlevel
                      : mood == 2 ? Globalscript::currentlevel1
                                  : Globalscript::currentlevel2;
    // Mode 2, level 3 gives 10 + 3 - 1 = 12; mode 3, level 14 is held at 10 and gives 20 + 10 - 1
    // = 29, the last entry.
    return (mood - 1) * kLevels + std::clamp(level, 1, kLevels) - 1;
}

void EnemyRoster::Awake() {
    Apply(Entry());
}

// Each table whose reference is set must have an item at `entry`.
void EnemyRoster::Apply(int entry) {
    if (PoliceAISpawner* police = Police.TryGet()) {
        police->SpawnCount = PoliceCount[entry];
        police->SpawnDelay = PoliceDelay[entry];
        police->SetEnabled(police->SpawnCount > 0);
    }
    if (TransformableAISpawner* robots = Robots.TryGet()) {
        // The limit stays at 1 or more even for a count of 0; switching the spawner off is what
        // keeps the robots away then.
        robots->MaxAlive = std::max(RobotCount[entry], 1);
        robots->SpawnDelay = RobotDelay[entry];
        robots->SetEnabled(RobotCount[entry] > 0);
    }
    if (Spawner* drones = Drones.TryGet()) {
        drones->ObjectCount = static_cast<float>(DroneCount[entry]);
        drones->SetEnabled(DroneCount[entry] > 0);
    }
    if (engine::GameObject* shooters = Shooters.TryGet()) {
        // With a count of 2 and five children, the first two are switched on and the other three
        // off.
        const int on = ShooterCount[entry];
        int i = 0;
        for (engine::Transform* child : shooters->transform().children())
            child->gameObject().SetActive(i++ < on);
    }
    if (engine::GameObject* turret = Turret.TryGet()) turret->SetActive(TurretOn[entry] != 0);
}

engine::GameObject* EnemyRoster::LiveForm() const {
    // The first active form in list order wins.
    for (const auto& form : Forms)
        if (pursuit::Active(form.TryGet())) return form.TryGet();
    return nullptr;
}

void EnemyRoster::ClearAround(const engine::Vec3& centre, float radius) {
    engine::GameObject* city = Props.TryGet();
    if (!city || radius <= 0) return;
    for (engine::Transform* block : city->transform().children()) {
        // Only the direct children of a block are looked at, so a prop nested deeper is not
        // considered by itself.
        for (engine::Transform* part : block->children()) {
            engine::GameObject& prop = part->gameObject();
            // A loose prop is a body of its own; a house also stands in the navigation mesh.
            if (!prop.GetComponent<engine::Rigidbody>() ||
                prop.GetComponent<engine::NavMeshObstacle>())
                continue;
            const engine::Vec3 at = part->position();
            // Height is ignored and the edge is outside: with radius 5, a prop 3 m off in x and 4
            // m in z stays.
            if (glm::length(engine::Vec3{at.x - centre.x, 0, at.z - centre.z}) < radius)
                prop.SetActive(false);
        }
    }
}

void EnemyRoster::Update() {
    if (!cleared_) {
        // Set before the work, so the clearing gets one try even if no form is live in that frame.
        cleared_ = true;
        const int entry = Entry();
        engine::GameObject* live = LiveForm();
        if (live && Clearing.Contains(entry))
            ClearAround(live->transform().position(), Clearing[entry]);
    }
    PoliceAISpawner* police = Police.TryGet();
    TransformableAISpawner* robots = Robots.TryGet();
    const bool policeLost = police && !pursuit::Active(police->Target.TryGet());
    const bool robotsLost = robots && !pursuit::Active(robots->Target.TryGet());
    if (!policeLost && !robotsLost) return;
    engine::GameObject* live = LiveForm();
    // With no live form the old targets stay, and the same test runs again next frame.
    if (!live) return;
    if (policeLost) police->SwitchTarget(live);
    if (robotsLost) robots->SwitchTarget(live);
}

}  // namespace game
