// The cost of the object model per frame. Compare within one run:
//   UpdateHooks/10000 against PlainVirtualCalls/10000 (goal: at most 3x);
//   NoHooks/N and DisabledBehaviours/N against UpdateHooks/10000 (goal: at most 5 %);
//   FindWithTag/100 against FindWithTag/10000 (goal: the same).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"

using namespace engine;

namespace {

class Ticker : public Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};

class Idle : public Component {
public:
    int woken = 0;
    void Awake() override { ++woken; }
};

struct World10 {
    Log log{LogLevel::Error};
    std::unique_ptr<World> world;
    World10() {
        auto registry = std::make_shared<ClassRegistry>();
        Class<Ticker>(*registry, "Ticker");
        Class<Idle>(*registry, "Idle");
        world = std::make_unique<World>(registry, log);
    }
};

void PlainVirtualCalls(benchmark::State& state) {
    struct Base {
        virtual ~Base() = default;
        virtual void Update() = 0;
    };
    struct Derived : Base {
        int ticks = 0;
        void Update() override { ++ticks; }
    };
    std::vector<std::unique_ptr<Base>> objects;
    for (int i = 0; i < state.range(0); ++i)
        objects.push_back(std::make_unique<Derived>());
    for (auto _ : state) {
        for (auto& o : objects)
            o->Update();
        benchmark::ClobberMemory();
    }
}

void UpdateHooks(benchmark::State& state) {
    World10 w;
    for (int i = 0; i < state.range(0); ++i)
        w.world->CreateObject("o").AddComponent<Ticker>();
    w.world->Step(0.016f);
    for (auto _ : state)
        w.world->Step(0.016f);
}

void NoHooks(benchmark::State& state) {
    World10 w;
    for (int i = 0; i < state.range(0); ++i)
        w.world->CreateObject("o").AddComponent<Idle>();
    w.world->Step(0.016f);
    for (auto _ : state)
        w.world->Step(0.016f);
}

void DisabledBehaviours(benchmark::State& state) {
    World10 w;
    for (int i = 0; i < state.range(0); ++i)
        w.world->CreateObject("o").AddComponent<Ticker>().SetEnabled(false);
    w.world->Step(0.016f);
    for (auto _ : state)
        w.world->Step(0.016f);
}

void FindWithTag(benchmark::State& state) {
    World10 w;
    for (int i = 0; i < state.range(0); ++i)
        w.world->CreateObject("enemy").SetTag("Enemy");
    for (int i = 0; i < 1000; ++i)
        w.world->CreateObject("prop").SetTag("Prop");
    w.world->CreateObject("camera").SetTag("MainCamera");
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.world->FindWithTag("MainCamera"));
        benchmark::DoNotOptimize(w.world->FindWithTag("Enemy"));
    }
}

}  // namespace

BENCHMARK(PlainVirtualCalls)->Arg(10000);
BENCHMARK(UpdateHooks)->Arg(10000);
BENCHMARK(NoHooks)->Arg(1000)->Arg(10000);
BENCHMARK(DisabledBehaviours)->Arg(1000)->Arg(10000);
BENCHMARK(FindWithTag)->Arg(100)->Arg(10000);
