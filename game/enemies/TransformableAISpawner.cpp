/*
 * Places AI robots near a target on a timer and hands each one that target to chase. Update
 * decides when to try, and SpawnAI decides whether there is room and which point suits. In single
 * mode CanCount holds the timer back while the last robot is active; otherwise the timer keeps
 * running and the cap on living robots is what limits them. SwitchTarget changes the goal for
 * later robots and, in single mode, for the current one too.
 */
#include "game/enemies/TransformableAISpawner.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "game/enemies/HumanoidAI.h"
#include "game/enemies/Pursuit.h"
#include "game/enemies/RobotAI.h"

namespace game {

void TransformableAISpawner::Bind(engine::ClassRegistry& r) {
    engine::Class<TransformableAISpawner>(r, "TransformableAISpawner")
        .Field("Target", &TransformableAISpawner::Target)
        .Field("RobotAIPrefab", &TransformableAISpawner::RobotAIPrefab)
        .Field("SpawnPoints", &TransformableAISpawner::SpawnPoints)
        .Field("MaxDist", &TransformableAISpawner::MaxDist)
        .Field("MinDist", &TransformableAISpawner::MinDist)
        .Field("SpawnDelay", &TransformableAISpawner::SpawnDelay)
        .Field("SpawnSingle", &TransformableAISpawner::SpawnSingle)
        .Field("MaxAlive", &TransformableAISpawner::MaxAlive, engine::Positive())
        .Method("SpawnAI", &TransformableAISpawner::SpawnAI)
        .Method("SwitchTarget", &TransformableAISpawner::SwitchTarget);
}

void TransformableAISpawner::Start() {
    LastSpawnedAI.Reset();
    CanCount = true;
}

void TransformableAISpawner::Update() {
    // Once the single robot is no longer active the timer starts again from zero, so its successor
    // comes a full SpawnDelay later.
    if (SpawnSingle && !pursuit::Active(LastSpawnedAI.TryGet()) && !CanCount) {
        CanCount = true;
        time = 0;
    }
    if (CanCount && time > SpawnDelay) {
        // The timer is cleared before the attempt, so one that finds no room or no suitable point
        // also waits out the whole delay before the next.
        time = 0;
        SpawnAI();
        if (SpawnSingle) CanCount = false;
    } else {
        time += world().time().deltaTime;
    }
}

int TransformableAISpawner::alive() const {
    // Robots already being destroyed are left out here as well, so the count is right even before
    // SpawnAI has pruned the list.
    return static_cast<int>(std::count_if(spawned_.begin(), spawned_.end(),
                                          [](const auto& r) { return r && !r->destroying(); }));
}

void TransformableAISpawner::SpawnAI() {
    if (SpawnPoints.empty() || !RobotAIPrefab) {
        // The flag limits the warning to one, since a badly set up spawner would otherwise repeat
        // it at every attempt.
        if (!reportedEmpty_) {
            world().log().Warning(gameObject().Path() + ": the robot spawner has no " +
                                  (SpawnPoints.empty() ? "spawn points" : "robot template") +
                                  "; it spawns nothing");
            reportedEmpty_ = true;
        }
        return;
    }
    auto& items = spawned_.items();
    // Pruning must come before the cap test, or robots that are gone would keep holding places
    // under MaxAlive.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const auto& r) { return !r || r->destroying(); }),
                items.end());
    if (spawned_.size() >= MaxAlive) return;
    const engine::Vec3 target = Target->transform().position();
    for (const auto& point : SpawnPoints) {
        engine::Transform* p = point.TryGet();
        if (!p) continue;
        const float d = glm::distance(p->position(), target);
        // Both ends are excluded: with a band of 10 to 50, a point at 30 qualifies but one at
        // exactly 10 or 50 does not. List order decides between qualifying points, not closeness.
        if (!(MinDist < d && d < MaxDist)) continue;
        engine::GameObject& copy =
            world().Instantiate(*RobotAIPrefab, p->position(), engine::Quat(1, 0, 0, 0));
        LastSpawnedAI = &copy;
        spawned_.Add(&copy);
        copy.Require<RobotAI>().Target = &Target->transform();
        return;
    }
}

void TransformableAISpawner::SwitchTarget(engine::GameObject* NewTarget) {
    Target = NewTarget;
    // Outside single mode the robots already out keep their old target, and a null target leaves
    // the current robot's as it was.
    if (!SpawnSingle || !LastSpawnedAI || !NewTarget) return;
    LastSpawnedAI->Require<RobotAI>().Target = &NewTarget->transform();
    // The humanoid form holds a Target of its own, so changing the robot's alone would leave the
    // two forms after different goals.
    if (auto* humanoid = LastSpawnedAI->GetComponentInChildren<HumanoidAI>(true)) {
        humanoid->Target = &NewTarget->transform();
    }
}

}  // namespace game
