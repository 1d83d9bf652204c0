// The cost of the robot's other forms. Each figure is a ratio measured in one run:
//   VehiclesAgainstRawBullet: a world frame with 20 raycast vehicles driving (their fixed
//     updates and the physics step) against a plain Bullet world stepping 1,000 moving boxes
//     (the reference scene of physics_bench), the two stepped in turn; reports `ratio`.
//   TransformationFrame: the shipped level with the walking robot; the frames of a change of
//     form (the request, the effects switched on, the new form switched on) against the
//     level's median frame; reports `ratio` (the worst of those frames over the median; goal:
//     at most 2).
//   ObjectTransformationFrame: the same level; the frames of the object transformation into
//     the dragon and back (each request, with the generic model switched on and its animator
//     binding its parts, and each completion, the shape or the robot switched on) against the
//     level's median frame; reports `ratio` (the worst of those frames over the median).
#include <benchmark/benchmark.h>

#include "LevelBench.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/packages/VehicleController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "engine/ui/Button.h"
#include "game/GameClasses.h"
#include "game/frontend/GameBindings.h"
#include "game/player/RO888RoboTransformControler.h"
#include "game/player/Transformation.h"

using namespace engine;

namespace {

using level_bench::RawBullet;
using level_bench::Seconds;

constexpr float kStep = 0.02f;
constexpr int kWarmUpSteps = 10;
constexpr int kStepsPerRun = 150;
// 20 cars on four wheels each, in a row, all driving and steering from code.
class Vehicles {
public:
    Vehicles() {
        auto registry = std::make_shared<ClassRegistry>();
        RegisterEngineClasses(*registry);
        world_ = std::make_unique<World>(registry, log_);
        InstallEngine(*world_, EngineOptions{});
        game::InstallBindings(*world_);
        GameObject& ground = world_->CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({600, 1, 600});
        for (int i = 0; i < 20; ++i) {
            GameObject& car = world_->CreateObject("Car");
            car.transform().SetPosition({(i % 5) * 12.0f - 24, 0.6f, (i / 5) * 16.0f - 24});
            auto& body = car.AddComponent<Rigidbody>();
            body.SetMass(1200);
            car.AddComponent<BoxCollider>().SetSize({2, 0.6f, 4});
            auto& vehicle = car.AddComponent<VehicleController>();
            vehicle.SetEnabled(false);
            for (int w = 0; w < 4; ++w) {
                GameObject& wheel = world_->CreateObject("Wheel");
                wheel.transform().SetParent(&car.transform(), false);
                wheel.transform().SetLocalPosition(
                    {w % 2 ? 0.9f : -0.9f, -0.3f, w < 2 ? 1.4f : -1.4f});
                vehicle.wheels.Add(Ref<Transform>(&wheel.transform()));
            }
            vehicle.wheelRadius = 0.4f;
            vehicle.suspensionRestLength = 0.4f;
            vehicle.SetEnabled(true);
            vehicle.SetInput(1, i % 2 ? 0.4f : -0.4f, false);
        }
    }
    void Step() { world_->RunFrames(1, kStep); }

private:
    Log log_{LogLevel::Error};
    std::unique_ptr<World> world_;
};

void VehiclesAgainstRawBullet(benchmark::State& state) {
    std::unique_ptr<RawBullet> raw;
    std::unique_ptr<Vehicles> cars;
    int step = kStepsPerRun;
    double rawSeconds = 0;
    double carSeconds = 0;
    for (auto _ : state) {
        if (step == kStepsPerRun) {
            raw.reset();
            cars.reset();
            raw = std::make_unique<RawBullet>();
            cars = std::make_unique<Vehicles>();
            for (int i = 0; i < kWarmUpSteps; ++i) {
                raw->Step();
                cars->Step();
            }
            step = 0;
        }
        rawSeconds += Seconds([&] { raw->Step(); });
        const double s = Seconds([&] { cars->Step(); });
        carSeconds += s;
        state.SetIterationTime(s);
        ++step;
    }
    state.counters["ratio"] = carSeconds / rawSeconds;
}

// The shipped level, played with the walking robot.
class Level {
public:
    Level() {
        game_.store->SetInt("SelectedHorse", 0);
        world().Get<SceneManager>().LoadNow(3);
        world().RunFrames(50, kStep);
        // Play begins behind the mission's start button; until then game time stands still.
        world().Find("Canvas/Statement/PlayButton/Start")->Require<Button>().Click();
        world().RunFrames(50, kStep);
    }
    World& world() { return *game_.world; }
    double Frame() {
        return Seconds([&] { world().RunFrames(1, kStep); });
    }
    game::RO888RoboTransformControler& controller() {
        return world().Find("Robot Controls")->Require<game::RO888RoboTransformControler>();
    }

private:
    level_bench::Game game_;
};

void TransformationFrame(benchmark::State& state) {
    double request = 0;
    double effects = 0;
    double finish = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        Level level;
        for (int i = 0; i < 100; ++i)
            frames.push_back(level.Frame());
        state.ResumeTiming();
        // The request with its frame, then the frames of the effects (1 s on) and of the new
        // form (2.5 s on); the costliest of each counts.
        double change = Seconds([&] { level.controller().start_transformationto_Obj("car"); });
        request = std::max(request, change + level.Frame());
        for (int i = 0; i < 130; ++i) {
            const double f = level.Frame();
            if (i >= 48 && i <= 54) effects = std::max(effects, f);
            if (i >= 123 && i <= 128) finish = std::max(finish, f);
        }
    }
    std::sort(frames.begin(), frames.end());
    const double median = frames[frames.size() / 2];
    const double worst = std::max({request, effects, finish});
    state.counters["median_ms"] = median * 1000;
    state.counters["request_ms"] = request * 1000;
    state.counters["effects_ms"] = effects * 1000;
    state.counters["finish_ms"] = finish * 1000;
    state.counters["ratio"] = worst / median;
}

void ObjectTransformationFrame(benchmark::State& state) {
    double request[2] = {0, 0};
    double finish[2] = {0, 0};
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        Level level;
        for (int i = 0; i < 100; ++i)
            frames.push_back(level.Frame());
        auto& shapes = level.world().Find("Shapes")->Require<game::Transformation>();
        GameObject& generic = *level.world().Find("Shapes/Generic");
        state.ResumeTiming();
        for (bool back : {false, true}) {
            double change = Seconds([&] {
                if (back) {
                    shapes.TransFormBack();
                } else {
                    shapes.TransformRobot(0);
                }
            });
            request[back] = std::max(request[back], change + level.Frame());
            // The change completes in the frame that switches the model off.
            for (int i = 0; i < 200 && generic.activeSelf(); ++i) {
                const double f = level.Frame();
                if (!generic.activeSelf()) finish[back] = std::max(finish[back], f);
            }
        }
    }
    std::sort(frames.begin(), frames.end());
    const double median = frames[frames.size() / 2];
    state.counters["median_ms"] = median * 1000;
    state.counters["request_ms"] = request[0] * 1000;
    state.counters["finish_ms"] = finish[0] * 1000;
    state.counters["back_request_ms"] = request[1] * 1000;
    state.counters["back_finish_ms"] = finish[1] * 1000;
    state.counters["ratio"] = std::max({request[0], finish[0], request[1], finish[1]}) / median;
}

}  // namespace

BENCHMARK(VehiclesAgainstRawBullet)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(TransformationFrame)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjectTransformationFrame)->Iterations(3)->Unit(benchmark::kMillisecond);
