// The frame cost of a headless city block: 60 buildings, 80 parked cars, 24 traffic cars driving
// loops round blocks (as dense as the level's traffic) and 100 civilians walking their looping
// paths, with a growing number of untouched props. Compare within one run:
//   CityFrame/N: the plain frame time with N props (1,000, 3,000 and 10,000);
//   PropScaling: frames with 10,000 props against frames with 1,000, interleaved so both see the
//   same machine load (goal: untouched props cost next to nothing, a ratio near 1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/packages/RotationTween.h"
#include "engine/packages/TrafficCar.h"
#include "engine/packages/TrafficLane.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "game/GameClasses.h"
#include "game/city/Barrel.h"
#include "game/city/Box.h"
#include "game/city/Building.h"
#include "game/city/Busstop.h"
#include "game/city/Cars.h"
#include "game/city/CityClasses.h"
#include "game/city/Electricitypole.h"
#include "game/city/GasPipeline.h"
#include "game/city/MetalFence.h"
#include "game/city/NavMeshMovement.h"
#include "game/city/StreetLightpole.h"
#include "game/city/Tree.h"
#include "game/city/corn.h"
#include "game/city/wallHited.h"
#include "game/frontend/GameBindings.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBlocks = 8;         // per side; four corner blocks are left as squares: 60 buildings
constexpr float kBlockPitch = 14;  // 8 m blocks, 6 m streets
// The outermost street lines lie at -56 and 56, so the ground reaches 4 m past them, enough for
// the 2.5 m sideways scatter in StreetPoint.
constexpr float kCityHalf = 60;
constexpr int kCars = 80;  // parked
// Traffic as dense as on the level's streets (40 cars on its 24 routes, about one car every
// 100 m of lane): two cars on each of 12 loops round blocks, driving through the props.
constexpr int kLoops = 12;
constexpr int kCarsPerLoop = 2;
constexpr int kTrafficLayer = 8;
constexpr int kCivilians = 100;
constexpr int kPaths = 20;

float StreetLine(int j) {
    return -kBlockPitch * kBlocks / 2 + kBlockPitch * static_cast<float>(j);
}

bool IsSquare(int x, int z) {
    return (x == 0 || x == kBlocks - 1) && (z == 0 || z == kBlocks - 1);
}

template <class Prop>
void AddProp(GameObject& object) {
    object.AddComponent<Prop>();
}

// One kind of each destructible prop, in turn.
const std::vector<void (*)(GameObject&)> kPropKinds = {
    AddProp<game::Tree>,      AddProp<game::Tree1>,
    AddProp<game::corn>,      AddProp<game::MetalFence>,
    AddProp<game::WoodFence>, AddProp<game::StreetLightpole>,
    AddProp<game::wallHited>, AddProp<game::Electricitypole>,
    AddProp<game::Busstop>,   AddProp<game::Embralla>,
    AddProp<game::Box>,       AddProp<game::GasPipeline>,
    AddProp<game::Barrel>};

// Owns a world with one scene, built in the constructor and afterwards just stepped. The layout
// comes from a seeded generator, and the props draw from it before the parked cars do. With the
// same seed, blocks of different prop counts therefore agree on the props they have in common, but
// not on where the cars are parked.
class CityBlock {
public:
    explicit CityBlock(int props, std::uint32_t seed = 11) : random_(seed) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("mechtown-city-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        auto registry = std::make_shared<ClassRegistry>();
        RegisterEngineClasses(*registry);
        game::RegisterGameClasses(*registry);
        WorldSettings settings;
        settings.assetsDir = folder_;
        world_ = std::make_unique<World>(registry, log_, settings);
        InstallEngine(*world_, EngineOptions{});
        game::InstallBindings(*world_);
        world_->Add(Store::Open(folder_ / "progress.db", log_));

        auto scene = std::make_unique<Scene>(*world_, "block");
        GameObject& ground = scene->CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<NavMeshSurface>().size = {kCityHalf * 2, 1, kCityHalf * 2};
        ground.AddComponent<BoxCollider>().SetSize({kCityHalf * 2, 1, kCityHalf * 2});
        GameObject& robot = scene->CreateObject("Robot");  // far from everyone
        robot.SetTag("Player");
        robot.transform().SetPosition({0, 0, 500});
        for (int x = 0; x < kBlocks; ++x) {
            for (int z = 0; z < kBlocks; ++z) {
                if (!IsSquare(x, z)) AddBuilding(*scene, x, z);
            }
        }
        for (int i = 0; i < props; ++i)
            AddStreetProp(*scene, i);
        for (int i = 0; i < kCars; ++i)
            AddCar(*scene);
        for (int i = 0; i < kLoops; ++i)
            AddTrafficLoop(*scene, i);
        std::vector<GameObject*> paths;
        for (int i = 0; i < kPaths; ++i)
            paths.push_back(&AddPath(*scene, i));
        for (int i = 0; i < kCivilians; ++i)
            AddCivilian(*scene, *paths[static_cast<std::size_t>(i % kPaths)], i);
        // scene is null after the move, so every object of the city must be added above this line.
        world_->ReplaceScene(std::move(scene));
        // Two seconds of play at 1/60 s a frame, which keeps the first frames of a new scene out
        // of the callers' timings.
        for (int i = 0; i < 120; ++i)
            Frame();
    }
    ~CityBlock() {
        world_.reset();
        std::filesystem::remove_all(folder_);
    }

    void Frame() { world_->Step(kFrame); }
    // The traffic cars' mean speed along their lanes, metres per second: moving, not stuck.
    double TrafficSpeed() const {
        double sum = 0;
        int cars = 0;
        // Walks the whole scene, so its cost grows with the props; the benchmarks call it after
        // their timed loops. Parked cars carry Cars but no TrafficCar, so their standing still
        // does not pull the mean down.
        world_->scene().ForEachObject([&](GameObject& object) {
            if (const auto* car = object.GetComponent<TrafficCar>()) {
                sum += car->currentSpeed();
                ++cars;
            }
        });
        return cars > 0 ? sum / cars : 0;
    }

private:
    Vec3 StreetPoint() {
        std::uniform_int_distribution<int> line(0, kBlocks);
        std::uniform_real_distribution<float> along(-kCityHalf + 2, kCityHalf - 2);
        const float a =
            StreetLine(line(random_)) + std::uniform_real_distribution<float>(-2.5f, 2.5f)(random_);
        const float b = along(random_);
        return std::bernoulli_distribution(0.5)(random_) ? Vec3(a, 0, b) : Vec3(b, 0, a);
    }

    // A kinematic body takes part in the physics but is not moved by gravity or contacts, so
    // objects stay where they were placed until code moves them.
    static Rigidbody& HeldBody(GameObject& object) {
        auto& body = object.AddComponent<Rigidbody>();
        body.SetIsKinematic(true);
        return body;
    }

    void AddBuilding(Scene& scene, int x, int z) {
        GameObject& b = scene.CreateObject("Building");
        // The middle of a block is 7 m past its line: block 0 stands at -49 and spans -53 to -45,
        // leaving 3 m to the lines at -56 and -42. A y of 10, half the height, puts the foot at 0.
        b.transform().SetPosition(
            {StreetLine(x) + kBlockPitch / 2, 10, StreetLine(z) + kBlockPitch / 2});
        b.transform().SetLocalScale({8, 20, 8});
        b.AddComponent<NavMeshObstacle>();
        HeldBody(b);
        b.AddComponent<MeshCollider>().SetMesh("box");
        auto& tween = b.AddComponent<RotationTween>();
        tween.to = {0, 3, 0};
        tween.duration = 0.1f;
        tween.style = RotationTween::Style::PingPong;
        // The tween is set up but switched off, so an untouched building has no rotation running.
        // Building is added last, when the obstacle, body, collider and tween are already on the
        // object.
        tween.SetEnabled(false);
        b.AddComponent<game::Building>();
    }

    void AddStreetProp(Scene& scene, int i) {
        GameObject& p = scene.CreateObject("Prop");
        p.transform().SetPosition(StreetPoint() + Vec3(0, 1, 0));
        p.transform().SetEulerAngles(
            {0, std::uniform_real_distribution<float>(0, 360)(random_), 0});
        HeldBody(p).SetUseGravity(false);
        p.AddComponent<BoxCollider>().SetSize({0.5f, 2, 0.5f});
        // The kinds take turns: prop 27 gets kind 1, Tree1, as 27 % 13 is 1. With 1,000 props
        // there are 77 of each kind except the last, Barrel, which has 76.
        kPropKinds[static_cast<std::size_t>(i) % kPropKinds.size()](p);
    }

    void AddCar(Scene& scene) {
        GameObject& c = scene.CreateObject("Car");
        c.transform().SetPosition(StreetPoint() + Vec3(0, 0.75f, 0));
        HeldBody(c);
        c.AddComponent<BoxCollider>().SetSize({2, 1.5f, 4});
        c.AddComponent<game::Cars>();
    }

    // A lane round one block with its cars, which brake for one another (the props stand in
    // the streets, and a kinematic car passes through kinematic props).
    void AddTrafficLoop(Scene& scene, int i) {
        GameObject& laneObject = scene.CreateObject("Lane");
        auto& lane = laneObject.AddComponent<TrafficLane>();
        // Steps of 3 and 2.5 modulo 7 put the 12 loops round 12 different blocks. Loop 3 gets x =
        // 9 % 7 = 2 and, with 15 / 2 cut to 7, z = 7 % 7 = 0. The largest value is 6, so x + 1 and
        // z + 1 are still valid lines.
        const int x = (i * 3) % (kBlocks - 1);
        const int z = (i * 5 / 2) % (kBlocks - 1);
        lane.points = {Vec3(StreetLine(x), 0, StreetLine(z)),
                       Vec3(StreetLine(x + 1), 0, StreetLine(z)),
                       Vec3(StreetLine(x + 1), 0, StreetLine(z + 1)),
                       Vec3(StreetLine(x), 0, StreetLine(z + 1))};
        lane.speedLimit = 12;
        // Must come after the points are set and before length() and PointAt() below, which place
        // the cars.
        lane.Rebuild();
        for (int c = 0; c < kCarsPerLoop; ++c) {
            GameObject& car = scene.CreateObject("Traffic Car");
            car.SetTag("TrafficCar");
            car.SetLayer(kTrafficLayer);
            car.transform().SetPosition(
                lane.PointAt(lane.length() * static_cast<float>(c) / kCarsPerLoop));
            HeldBody(car);
            auto& box = car.AddComponent<BoxCollider>();
            box.SetSize({2, 1.5f, 4.5f});
            // The car's origin lies on the lane at ground level, so the box is lifted by half its
            // height here; AddCar lifts the whole object instead.
            box.SetCenter({0, 0.75f, 0});
            car.AddComponent<game::Cars>();
            auto& traffic = car.AddComponent<TrafficCar>();
            traffic.lane = &lane;
            // Speeds run from 8 to 11, under the lane's limit of 12, and the two cars of a lane
            // always differ: loop 3 has 11 and 8, so the faster one closes on the slower.
            traffic.speed = 8 + static_cast<float>((i + c) % 4);
            // Bit 8, value 256, stands for the layer given to the car above; the layer and the
            // mask must change together, or the cars stop looking for one another.
            traffic.obstacleMask = 1 << kTrafficLayer;
        }
    }

    // A loop round one block, through the four street crossings at its corners.
    GameObject& AddPath(Scene& scene, int i) {
        GameObject& path = scene.CreateObject("Path");
        // Path 9 has x 2 and z 1 and runs through (-28, -42), (-14, -42), (-14, -28) and (-28,
        // -28). AddCivilian picks a child by index from 0 to 3, so a path needs all four points.
        const int x = i % (kBlocks - 1);
        const int z = (i / (kBlocks - 1)) % (kBlocks - 1);
        const int corners[4][2] = {{x, z}, {x + 1, z}, {x + 1, z + 1}, {x, z + 1}};
        for (const auto& corner : corners) {
            GameObject& point = scene.CreateObject("Point", &path.transform());
            point.transform().SetPosition({StreetLine(corner[0]), 0, StreetLine(corner[1])});
        }
        return path;
    }

    void AddCivilian(Scene& scene, GameObject& path, int i) {
        GameObject& marker = scene.CreateObject("Marker");
        GameObject& c = scene.CreateObject("Civilian");
        c.SetTag(i % 2 ? "Male" : "Female");
        // Four divides kPaths, so the five walkers of a path start at the same corner: 3, 23, 43,
        // 63 and 83 all take point 3, shifted along x by 0, 1, 0.5, 0 and 1 m.
        const Vec3 start = path.transform().GetChild(i % 4).position();
        c.transform().SetPosition(start + Vec3(0.5f * static_cast<float>(i % 3), 0, 0));
        c.AddComponent<Animator>();
        c.AddComponent<NavMeshAgent>().speed = 3;
        HeldBody(c);
        auto& capsule = c.AddComponent<CapsuleCollider>();
        capsule.SetCenter({0, 1, 0});
        capsule.SetRadius(0.4f);
        auto& walker = c.AddComponent<game::NavMeshMovement>();
        walker.MovingPoints = &path.transform();
        walker.Referencmovingpoint = &marker.transform();
        walker.LookRadius = 10;
        walker.AIsoundDelay = 2;
    }

    Log log_{LogLevel::Error};
    std::filesystem::path folder_;
    std::unique_ptr<World> world_;
    std::mt19937 random_;
};

double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CityFrame(benchmark::State& state) {
    // The city and its warm-up frames are finished before the timed loop starts. The library may
    // call this function several times while it settles on an iteration count, and each call
    // builds a new city.
    CityBlock block(static_cast<int>(state.range(0)));
    for (auto _ : state)
        block.Frame();
    state.counters["traffic_m_per_s"] = block.TrafficSpeed();
}
BENCHMARK(CityFrame)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void PropScaling(benchmark::State& state) {
    CityBlock few(1000);
    CityBlock many(10000);
    double fewTime = 0;
    double manyTime = 0;
    for (auto _ : state) {
        fewTime += Seconds([&] {
            for (int i = 0; i < 20; ++i)
                few.Frame();
        });
        manyTime += Seconds([&] {
            for (int i = 0; i < 20; ++i)
                many.Frame();
        });
    }
    // The 20 must match the two inner loops. At 30 iterations each city runs 600 frames, so a sum
    // of 1.2 s is reported as 2,000 us a frame.
    const double frames = 20.0 * static_cast<double>(state.iterations());
    state.counters["us_1000_props"] = fewTime / frames * 1e6;
    state.counters["us_10000_props"] = manyTime / frames * 1e6;
    state.counters["ratio_10000_to_1000"] = manyTime / fewTime;
    state.counters["traffic_m_per_s"] = many.TrafficSpeed();
}
// A fixed count spares the library its search for one, so the two cities are not rebuilt for trial
// runs. The time it prints per iteration covers 40 frames, 20 of each city.
BENCHMARK(PropScaling)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
