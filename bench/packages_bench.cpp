// The traffic and weapon packages, headless. Compare within one run:
//   TrafficFrame/N: the frame time with N cars, 20 to a 400 m looping lane, at mixed speeds so
//   that cars catch up and keep their gaps;
//   TrafficLaneScaling: frames with 200 cars against frames with 100, interleaved so both see the
//   same machine load (goal: per-car cost stays flat, a ratio of at most 2.1), and the traffic
//   system's own step alone against the same;
//   WeaponFire/explosive: a launcher sweeping a field of 1,600 props at 20 shots per second,
//   with plain (0) or explosive (1) shells.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/packages/Projectile.h"
#include "engine/packages/TrafficCar.h"
#include "engine/packages/TrafficLane.h"
#include "engine/packages/TrafficSystem.h"
#include "engine/packages/WeaponLauncher.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/setup/Setup.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCarsPerLane = 20;
constexpr float kLaneSide = 100;  // metres: a square lane of 400 m
constexpr float kLanePitch = 130;
constexpr int kCarLayer = 10;

// Takes hits as the game's props do, by name.
class Crate : public Component {
public:
    void ApplyDamage(int damage) { taken += damage; }
    int taken = 0;
};

std::shared_ptr<ClassRegistry> Classes() {
    auto registry = std::make_shared<ClassRegistry>();
    RegisterEngineClasses(*registry);
    Class<Crate>(*registry, "Crate").Method("ApplyDamage", &Crate::ApplyDamage);
    return registry;
}

// A world with traffic and physics only, in the engine's order.
class Bench {
public:
    Bench() : world_(std::make_unique<World>(Classes(), log_)) {
        log_.SetEchoLevel(LogLevel::Error);
        InstallTraffic(*world_);
        InstallPhysics(*world_);
    }
    World& world() { return *world_; }
    void Frame() { world_->Step(kFrame); }

private:
    Log log_;
    std::unique_ptr<World> world_;
};

GameObject& Ground(World& world, float size) {
    GameObject& ground = world.CreateObject("Ground");
    ground.transform().SetPosition({size / 2, -0.5f, size / 2});
    ground.AddComponent<BoxCollider>().SetSize({size + 20, 1, size + 20});
    return ground;
}

class Town {
public:
    explicit Town(int cars) {
        World& world = bench_.world();
        const int lanes = cars / kCarsPerLane;
        const int perRow = 4;
        Ground(world, kLanePitch * perRow);
        for (int l = 0; l < lanes; ++l) {
            const Vec3 corner(kLanePitch * static_cast<float>(l % perRow), 0,
                              kLanePitch * static_cast<float>(l / perRow));
            GameObject& laneObject = world.CreateObject("Lane");
            laneObject.transform().SetPosition(corner);
            auto& lane = laneObject.AddComponent<TrafficLane>();
            lane.points = {Vec3(0, 0, 0), Vec3(kLaneSide, 0, 0), Vec3(kLaneSide, 0, kLaneSide),
                           Vec3(0, 0, kLaneSide)};
            lane.speedLimit = 14;
            lane.Rebuild();
            for (int c = 0; c < kCarsPerLane; ++c)
                AddCar(world, lane, c);
        }
        for (int i = 0; i < 120; ++i)
            bench_.Frame();
    }
    void Frame() { bench_.Frame(); }
    // The traffic system's own step alone: lane order, speeds, probes and moves.
    void TrafficStep() { bench_.world().Get<TrafficSystem>().FixedStep(0.02f); }

private:
    static void AddCar(World& world, TrafficLane& lane, int index) {
        GameObject& car = world.CreateObject("Car");
        car.SetLayer(kCarLayer);
        car.transform().SetPosition(
            lane.PointAt(lane.length() * static_cast<float>(index) / kCarsPerLane));
        auto& body = car.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        auto& box = car.AddComponent<BoxCollider>();
        box.SetSize({2, 1.5f, 4.5f});
        box.SetCenter({0, 0.75f, 0});
        auto& traffic = car.AddComponent<TrafficCar>();
        traffic.lane = &lane;
        traffic.speed = 8 + static_cast<float>(index % 5);  // 8 to 12 m/s: they catch up
        traffic.obstacleMask = 1 << kCarLayer;
    }

    Bench bench_;
};

double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void TrafficFrame(benchmark::State& state) {
    Town town(static_cast<int>(state.range(0)));
    for (auto _ : state)
        town.Frame();
}
BENCHMARK(TrafficFrame)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

void TrafficLaneScaling(benchmark::State& state) {
    Town few(100);
    Town many(200);
    double fewTime = 0;
    double manyTime = 0;
    double fewSteps = 0;
    double manySteps = 0;
    for (auto _ : state) {
        fewTime += Seconds([&] {
            for (int i = 0; i < 30; ++i)
                few.Frame();
        });
        manyTime += Seconds([&] {
            for (int i = 0; i < 30; ++i)
                many.Frame();
        });
        fewSteps += Seconds([&] {
            for (int i = 0; i < 5; ++i)
                few.TrafficStep();
        });
        manySteps += Seconds([&] {
            for (int i = 0; i < 5; ++i)
                many.TrafficStep();
        });
    }
    const double frames = 30.0 * static_cast<double>(state.iterations());
    state.counters["us_100_cars"] = fewTime / frames * 1e6;
    state.counters["us_200_cars"] = manyTime / frames * 1e6;
    state.counters["ratio_200_to_100"] = manyTime / fewTime;
    // The traffic step alone (its probes included), without the physics step.
    state.counters["ratio_traffic_step"] = manySteps / fewSteps;
}
BENCHMARK(TrafficLaneScaling)->Iterations(40)->Unit(benchmark::kMillisecond);

// 40 x 40 kinematic props 2 m apart, 10 m in front of a launcher that sweeps 60 degrees.
class Range {
public:
    explicit Range(bool explosive) {
        World& world = bench_.world();
        Ground(world, 100);
        for (int x = 0; x < 40; ++x) {
            for (int z = 0; z < 40; ++z) {
                GameObject& prop = world.CreateObject("Prop");
                prop.transform().SetPosition(
                    {10 + 2.0f * static_cast<float>(x), 0.5f, 10 + 2.0f * static_cast<float>(z)});
                prop.AddComponent<Rigidbody>().SetIsKinematic(true);
                prop.AddComponent<BoxCollider>();
                crates_.push_back(&prop.AddComponent<Crate>());
            }
        }
        GameObject& shell = world.CreateObject("Shell");
        shell.SetActive(false);
        auto& body = shell.AddComponent<Rigidbody>();
        body.SetUseGravity(false);
        shell.AddComponent<SphereCollider>().SetRadius(0.2f);
        auto& projectile = shell.AddComponent<Projectile>();
        projectile.damage = 10;
        projectile.lifetime = 3;
        projectile.explosive = explosive;
        projectile.blastRadius = 4;
        GameObject& gun = world.CreateObject("Gun");
        gun.transform().SetPosition({0, 0.5f, 0});
        gun_ = &gun.AddComponent<WeaponLauncher>();
        gun_->projectile = &shell;
        gun_->muzzleSpeed = 40;
        gun_->fireRate = 20;
        for (int i = 0; i < 120; ++i)
            Frame();
    }
    void Frame() {
        sweep_ += kFrame;
        const float yaw = 45 + 30 * std::sin(sweep_);
        gun_->transform().SetEulerAngles({0, yaw, 0});
        gun_->Shoot();
        bench_.Frame();
    }

    int DamageTaken() const {
        int total = 0;
        for (const Crate* crate : crates_)
            total += crate->taken;
        return total;
    }

private:
    Bench bench_;
    std::vector<Crate*> crates_;
    WeaponLauncher* gun_ = nullptr;
    float sweep_ = 0;
};

void WeaponFire(benchmark::State& state) {
    Range range(state.range(0) != 0);
    const int before = range.DamageTaken();
    for (auto _ : state)
        range.Frame();
    // Damage dealt per second of play: 20 shots of 10, more where blasts reach several props.
    const double seconds = static_cast<double>(state.iterations()) * kFrame;
    state.counters["damage_per_s"] = (range.DamageTaken() - before) / seconds;
}
BENCHMARK(WeaponFire)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
