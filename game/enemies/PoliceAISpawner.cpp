/*
 * Spawns police cars on a timer and passes target changes on to the police it knows. Update runs
 * the clock and calls SpawnAI, which picks a marker, copies a random template and gives the new
 * car its target and a link back here. Through that link a parking car leaves its list, and the
 * policeman it let out is added to the other one. When that policeman disappears he calls Forget
 * and lowers count himself, which frees a place for another car.
 */
#include "game/enemies/PoliceAISpawner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/enemies/PoliceCar.h"
#include "game/enemies/PoliceManAI.h"
#include "game/enemies/Pursuit.h"

namespace game {

void PoliceAISpawner::Bind(engine::ClassRegistry& r) {
    engine::Class<PoliceAISpawner>(r, "PoliceAISpawner")
        .Field("Target", &PoliceAISpawner::Target)
        .Field("RobotAIPrefab", &PoliceAISpawner::RobotAIPrefab)
        .Field("SpawnPoints", &PoliceAISpawner::SpawnPoints)
        .Field("MaxDist", &PoliceAISpawner::MaxDist)
        .Field("MinDist", &PoliceAISpawner::MinDist)
        .Field("SpawnDelay", &PoliceAISpawner::SpawnDelay)
        .Field("SpawnSingle", &PoliceAISpawner::SpawnSingle)
        .Field("SpawnCount", &PoliceAISpawner::SpawnCount)
        .Field("count", &PoliceAISpawner::count)
        .Method("SpawnAI", &PoliceAISpawner::SpawnAI)
        .Method("SwitchTarget", &PoliceAISpawner::SwitchTarget);
}

void PoliceAISpawner::Start() {
    LastSpawnedAI.Reset();
    CanCount = true;
}

void PoliceAISpawner::Update() {
    const float dt = world().time().deltaTime;
    if (SpawnSingle && !pursuit::Active(LastSpawnedAI.TryGet())) {
        CanCount = true;
        time = 0;
    }
    if (count >= SpawnCount) {
        CanCount = false;
        // The clock keeps running while the spawner is full, so a freed place may be filled at
        // once. With SpawnDelay 5 and 8 seconds spent full, the first update after count drops
        // spawns a car.
        time += dt;
        return;
    }
    // A policeman gone frees a place: a full multi-mode spawner starts counting again.
    if (!SpawnSingle) CanCount = true;
    if (!CanCount) {
        time += dt;
        return;
    }
    if (time > SpawnDelay) {
        time = 0;
        SpawnAI();
        if (SpawnSingle) {
            CanCount = false;
        } else {
            ++count;
        }
        return;
    }
    time += dt;
}

void PoliceAISpawner::SpawnAI() {
    if (SpawnPoints.empty() || RobotAIPrefab.empty()) {
        if (!reportedEmpty_) {
            world().log().Warning(gameObject().Path() + ": the police spawner has no " +
                                  (SpawnPoints.empty() ? "spawn markers" : "car templates") +
                                  "; it spawns nothing");
            // SpawnAI comes round again after each delay, so this flag keeps the warning to one
            // per spawner.
            reportedEmpty_ = true;
        }
        return;
    }
    const engine::Vec3 target = Target->transform().position();
    engine::Transform* marker = nullptr;
    for (const auto& point : SpawnPoints) {
        engine::Transform* p = point.TryGet();
        if (!p) continue;
        const float d = glm::distance(p->position(), target);
        // Both bounds are exclusive and the first match in list order wins, not the nearest. With
        // MinDist 40 and MaxDist 100, markers at 20, 70 and 50 metres give the one at 70.
        if (d < MaxDist && d > MinDist) {
            marker = p;
            break;
        }
    }
    // With no marker in the band this attempt places nothing.
    if (!marker) return;
    engine::GameObject& original = *RobotAIPrefab[world().random().Range(0, RobotAIPrefab.size())];
    engine::GameObject& copy =
        world().Instantiate(original, marker->position(), engine::Quat(1, 0, 0, 0));
    LastSpawnedAI = &copy;
    auto& car = copy.Require<PoliceCar>();
    car.Target = &Target->transform();
    // The car needs this link to leave PoliceCarAIs when it parks and to enter its policeman in
    // PoliceManAIs.
    car.PAIS = this;
    PoliceCarAIs.Add(&car);
}

void PoliceAISpawner::SwitchTarget(engine::GameObject* NewTarget) {
    // Stored as well as passed on, so that cars spawned later chase the new target too.
    Target = NewTarget;
    engine::Transform* to = NewTarget ? &NewTarget->transform() : nullptr;
    if (SpawnSingle && LastSpawnedAI) {
        if (auto* car = LastSpawnedAI->GetComponent<PoliceCar>()) car->Target = to;
        return;
    }
    for (const auto& car : PoliceCarAIs)
        if (PoliceCar* c = car.TryGet()) c->Target = to;
    for (const auto& man : PoliceManAIs)
        if (PoliceManAI* m = man.TryGet()) m->Target = to;
}

// Drops the given car, matched by address, and with it any references whose car is already gone.
// It leaves count alone.
void PoliceAISpawner::Forget(const PoliceCar& car) {
    auto& items = PoliceCarAIs.items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const auto& c) { return !c || c.TryGet() == &car; }),
                items.end());
}

// Works like the overload for cars; count is lowered by the caller, PoliceManAI::DeadNDisappear,
// not here.
void PoliceAISpawner::Forget(const PoliceManAI& man) {
    auto& items = PoliceManAIs.items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const auto& m) { return !m || m.TryGet() == &man; }),
                items.end());
}

}  // namespace game
