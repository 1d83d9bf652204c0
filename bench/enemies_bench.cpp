// What the enemies cost a frame:
//   LevelFrameWithEnemies: the level scene's whole frame (behaviours, physics, navigation,
//     animation; headless, so without drawing) in game mode 1 level 10, 40 s into play with its
//     police, AI robots, shooters, drones and turret live, against U: a plain Bullet world
//     stepping 1,000 moving boxes. Reports K = frame / U (goal: K at most 4).
//   RepathBurst: 50 enemies chasing over the navigation mesh whose target jumps across the map,
//     so that all of them search a new path in one frame. Reports that frame over the median
//     frame (goal: at most 3).
#include <benchmark/benchmark.h>

#include "LevelBench.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "engine/ui/Button.h"
#include "game/GameClasses.h"
#include "game/GameSetup.h"
#include "game/state/Globalscript.h"

using namespace engine;

namespace {

using namespace level_bench;

int CountRoots(World& world, const std::string& name) {
    int n = 0;
    for (GameObject* root : world.scene().roots())
        n += root->name() == name && !root->destroying();
    return n;
}

void LevelFrameWithEnemies(benchmark::State& state) {
    Game game;
    game.store->SetInt("mood", 1);
    game::Globalscript::currentlevel = 10;
    game.world->Get<SceneManager>().LoadNow(3);
    game.Run(1);
    game.world->Find("Canvas/Statement/PlayButton/Start")->GetComponent<Button>()->Click();
    game.Run(40);
    auto raw = std::make_unique<RawBullet>();
    for (int i = 0; i < 10; ++i)
        raw->Step();
    int rawSteps = 0;
    double rawSeconds = 0;
    double frameSeconds = 0;
    for (auto _ : state) {
        // The pile is rebuilt every 150 steps, so that U is always a moving pile.
        if (++rawSteps % 150 == 0) raw = std::make_unique<RawBullet>();
        rawSeconds += Seconds([&] { raw->Step(); });
        const double s = Seconds([&] { game.world->Step(kFrame); });
        frameSeconds += s;
        state.SetIterationTime(s);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["U_us"] = rawSeconds / n * 1e6;
    state.counters["frame_us"] = frameSeconds / n * 1e6;
    state.counters["K"] = frameSeconds / rawSeconds;
    state.counters["police_cars"] = CountRoots(*game.world, "Police Car");
    state.counters["policemen"] = CountRoots(*game.world, "Policeman");
    state.counters["ai_robots"] = CountRoots(*game.world, "AI Robot");
    state.counters["time_scale"] = game.world->time().timeScale;
}

// 50 enemies in their car state (they never come near enough to stand up) on a 400 m ground
// with a grid of blocks, chasing "Target".
std::string ChaseScene() {
    std::string s = R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "NavMeshSurface", "fields": {"size": [400, 1, 400]}},
        {"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
      {"name": "Target", "position": [-150, 0, -150]})";
    for (int bx = 0; bx < 6; ++bx)
        for (int bz = 0; bz < 6; ++bz)
            s +=
                R"(, {"name": "Block", "position": [)" + std::to_string(-150 + 60 * bx) + ", 5, " +
                std::to_string(-150 + 60 * bz) +
                R"(], "components": [{"type": "NavMeshObstacle", "fields": {"size": [30, 10, 30]}}]})";
    for (int i = 0; i < 50; ++i)
        s += R"(, {"name": "Enemy )" + std::to_string(i) + R"(", "position": [)" +
             std::to_string(-120 + 5 * (i % 10)) + ", 0, " + std::to_string(90 + 5 * (i / 10)) +
             R"(], "components": [
          {"type": "NavMeshAgent", "fields": {"speed": 10, "acceleration": 20, "radius": 1}},
          {"type": "RobotAI", "fields": {"navAgent": "Enemy )" +
             std::to_string(i) + R"(", "Target": "Target", "TargetDistance": 0}}]})";
    return s + "]}";
}

void RepathBurst(benchmark::State& state) {
    Game game;
    auto& scenes = game.world->Get<SceneManager>();
    scenes.AddSource("chase", ChaseScene());
    scenes.LoadNow("chase");
    Transform& target = game.world->Find("Target")->transform();
    game.Run(2);
    std::vector<double> calm;
    std::vector<double> bursts;
    int corner = 0;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i)
            calm.push_back(Seconds([&] { game.world->Step(kFrame); }));
        const float x = (corner % 2 ? 150.0f : -150.0f), z = (corner / 2 % 2 ? 150.0f : -150.0f);
        ++corner;
        target.SetPosition({x + 25, 0, z + 25});  // between blocks, across the map
        const double s = Seconds([&] { game.world->Step(kFrame); });
        bursts.push_back(s);
        state.SetIterationTime(s);
    }
    std::sort(calm.begin(), calm.end());
    const double median = calm[calm.size() / 2];
    std::sort(bursts.begin(), bursts.end());
    state.counters["median_frame_us"] = median * 1e6;
    state.counters["burst_frame_us"] = bursts[bursts.size() / 2] * 1e6;
    state.counters["worst_burst_frame_us"] = bursts.back() * 1e6;
    state.counters["burst_over_median"] = bursts[bursts.size() / 2] / median;
    state.counters["worst_over_median"] = bursts.back() / median;
}

}  // namespace

BENCHMARK(LevelFrameWithEnemies)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(RepathBurst)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
