// The cost of the navigation crowd per frame, on a city-like grid of blocks and streets.
// Compare within one run (the Ratio benchmarks report them as counters):
//   CrowdScaling: a frame of 200 walking agents against one of 100 (goal: at most 2.2x);
//   NewDestinationsAtOnce: the frame in which all 100 agents get a new destination against
//   the median frame around it (goal: at most 3x).
// CrowdFrame/N gives the plain frame times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSetup.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBlocks = 8;         // per side
constexpr float kBlockPitch = 14;  // metres from block to block: 8 m blocks, 6 m streets
constexpr float kCityHalf = 60;    // the ground is 120 m square

float StreetLine(int j) {
    return -kBlockPitch * kBlocks / 2 + kBlockPitch * static_cast<float>(j);
}

// A world with a city of blocks and `count` agents on its streets.
class City {
public:
    explicit City(int count, std::uint32_t seed = 7) : random_(seed) {
        auto registry = std::make_shared<ClassRegistry>();
        RegisterNavClasses(*registry);
        world_ = std::make_unique<World>(registry, log_);
        NavSettings settings;
        settings.useCache = false;
        InstallNavigation(*world_, settings);

        auto scene = std::make_unique<Scene>(*world_, "city");
        GameObject& ground = scene->CreateObject("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<NavMeshSurface>().size = {kCityHalf * 2, 1, kCityHalf * 2};
        for (int x = 0; x < kBlocks; ++x) {
            for (int z = 0; z < kBlocks; ++z) {
                GameObject& block = scene->CreateObject("Block");
                block.transform().SetPosition(
                    {StreetLine(x) + kBlockPitch / 2, 10, StreetLine(z) + kBlockPitch / 2});
                block.AddComponent<NavMeshObstacle>().size = {8, 20, 8};
            }
        }
        for (int i = 0; i < count; ++i) {
            GameObject& walker = scene->CreateObject("Walker");
            walker.transform().SetPosition(StreetPoint());
            agents_.push_back(&walker.AddComponent<NavMeshAgent>());
        }
        world_->ReplaceScene(std::move(scene));
        for (NavMeshAgent* agent : agents_)
            agent->SetDestination(StreetPoint());
        for (int i = 0; i < 120; ++i)
            Frame();
    }

    // One game frame; agents that have arrived get somewhere new to go, as the game's
    // wanderers do.
    void Frame() {
        for (NavMeshAgent* agent : agents_) {
            if (!agent->pathPending() && agent->remainingDistance() < 1) {
                agent->SetDestination(StreetPoint());
            }
        }
        world_->Step(kFrame);
    }
    // One frame in which every agent is sent somewhere new.
    void FrameWithNewDestinations() {
        for (NavMeshAgent* agent : agents_)
            agent->SetDestination(StreetPoint());
        world_->Step(kFrame);
    }

private:
    Vec3 StreetPoint() {
        std::uniform_int_distribution<int> line(0, kBlocks);
        std::uniform_real_distribution<float> along(-kCityHalf + 2, kCityHalf - 2);
        const float a = StreetLine(line(random_));
        const float b = along(random_);
        return std::bernoulli_distribution(0.5)(random_) ? Vec3(a, 0, b) : Vec3(b, 0, a);
    }

    Log log_{LogLevel::Error};
    std::unique_ptr<World> world_;
    std::vector<NavMeshAgent*> agents_;
    std::mt19937 random_;
};

double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CrowdFrame(benchmark::State& state) {
    City city(static_cast<int>(state.range(0)));
    for (auto _ : state)
        city.Frame();
}
BENCHMARK(CrowdFrame)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

void CrowdScaling(benchmark::State& state) {
    City small(100);
    City large(200);
    double smallTime = 0;
    double largeTime = 0;
    for (auto _ : state) {
        // Interleaved, so that both sizes see the same machine load.
        smallTime += Seconds([&] {
            for (int i = 0; i < 20; ++i)
                small.Frame();
        });
        largeTime += Seconds([&] {
            for (int i = 0; i < 20; ++i)
                large.Frame();
        });
    }
    const double frames = 20.0 * static_cast<double>(state.iterations());
    state.counters["us_100"] = smallTime / frames * 1e6;
    state.counters["us_200"] = largeTime / frames * 1e6;
    state.counters["ratio_200_to_100"] = largeTime / smallTime;
}
BENCHMARK(CrowdScaling)->Iterations(30)->Unit(benchmark::kMillisecond);

void NewDestinationsAtOnce(benchmark::State& state) {
    City city(100);
    std::vector<double> ratios;
    double spikeTotal = 0;
    double medianTotal = 0;
    for (auto _ : state) {
        std::vector<double> frames;
        for (int i = 0; i < 30; ++i)
            frames.push_back(Seconds([&] { city.Frame(); }));
        const double spike = Seconds([&] { city.FrameWithNewDestinations(); });
        for (int i = 0; i < 30; ++i)
            frames.push_back(Seconds([&] { city.Frame(); }));
        std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
        const double median = frames[frames.size() / 2];
        ratios.push_back(spike / median);
        spikeTotal += spike;
        medianTotal += median;
    }
    std::sort(ratios.begin(), ratios.end());
    const double runs = static_cast<double>(state.iterations());
    state.counters["us_median_frame"] = medianTotal / runs * 1e6;
    state.counters["us_new_destinations_frame"] = spikeTotal / runs * 1e6;
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    state.counters["ratio_worst"] = ratios.back();
}
BENCHMARK(NewDestinationsAtOnce)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
