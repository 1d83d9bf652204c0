// The cost of the object model per frame. Compare within one run:
//   UpdateHooks/10000 against PlainVirtualCalls/10000 (goal: at most 3x), and against
//   PlainCallsOnComponents/10000, the same virtual call made straight on the same components
//   (what the frame loop adds on top of the calls themselves);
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
    void Update() override { benchmark::ClobberMemory(); }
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
    // Two classes, so the compiler cannot turn the calls into direct ones.
    struct Walker : Base {
        void Update() override { benchmark::ClobberMemory(); }
    };
    struct Flyer : Base {
        void Update() override { benchmark::ClobberMemory(); }
    };
    std::vector<std::unique_ptr<Base>> objects;
    for (int i = 0; i < state.range(0); ++i) {
        if (i % 2) {
            objects.push_back(std::make_unique<Walker>());
        } else {
            objects.push_back(std::make_unique<Flyer>());
        }
    }
    for (auto _ : state) {
        for (auto& o : objects)
            o->Update();
    }
}

void PlainCallsOnComponents(benchmark::State& state) {
    World10 w;
    std::vector<Component*> components;
    for (int i = 0; i < state.range(0); ++i)
        components.push_back(&w.world->CreateObject("o").AddComponent<Ticker>());
    for (auto _ : state) {
        for (Component* c : components)
            c->Update();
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
BENCHMARK(PlainCallsOnComponents)->Arg(10000);
BENCHMARK(UpdateHooks)->Arg(10000);
BENCHMARK(NoHooks)->Arg(1000)->Arg(10000);
BENCHMARK(DisabledBehaviours)->Arg(1000)->Arg(10000);
BENCHMARK(FindWithTag)->Arg(100)->Arg(10000);
