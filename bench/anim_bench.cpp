// Frame cost of the animation system: 100 animators, each playing a locomotion controller of a
// few states and transitions, as the city's robots, police and civilians would.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimSetup.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

const char* kLocomotion = R"({
  "parameters": [
    {"name": "Forward", "type": "float"}, {"name": "OnGround", "type": "bool", "default": true},
    {"name": "CharacterMode", "type": "int"}, {"name": "Attack", "type": "trigger"}],
  "layers": [{"name": "Base", "default": "Grounded", "states": [
      {"name": "Grounded", "clip": 1.2, "loop": true},
      {"name": "Movement", "clip": 0.8, "loop": true, "rootSpeed": 3},
      {"name": "Airborne", "clip": 0.6, "loop": true},
      {"name": "Kick", "clip": 0.9, "events": [{"time": 0.45, "method": "KickHit"}]}],
    "transitions": [
      {"from": "Any", "to": "Kick", "conditions": [{"parameter": "Attack"}]},
      {"from": "Grounded", "to": "Movement", "duration": 0.2,
       "conditions": [{"parameter": "Forward", "greater": 0.1}]},
      {"from": "Movement", "to": "Grounded", "duration": 0.2,
       "conditions": [{"parameter": "Forward", "less": 0.1}]},
      {"from": "Grounded", "to": "Airborne",
       "conditions": [{"parameter": "OnGround", "is": false}]},
      {"from": "Movement", "to": "Airborne",
       "conditions": [{"parameter": "OnGround", "is": false}]},
      {"from": "Airborne", "to": "Grounded",
       "conditions": [{"parameter": "OnGround", "is": true},
                      {"parameter": "CharacterMode", "equals": 0}]},
      {"from": "Kick", "to": "Grounded", "exitTime": 1}]}]})";

constexpr int kAnimators = 100;
constexpr float kFrame = 1.0f / 60.0f;

struct Crowd {
    Crowd() : log(LogLevel::Error) {
        auto registry = std::make_shared<ClassRegistry>();
        RegisterAnimClasses(*registry);
        world = std::make_unique<World>(registry, log);
        system = &InstallAnimation(*world);
        world->Get<AnimatorLibrary>().AddSource("locomotion", kLocomotion);
        const ClassInfo& type = *registry->Find("Animator");
        for (int i = 0; i < kAnimators; ++i) {
            GameObject& o = world->CreateObject("Walker " + std::to_string(i));
            auto& a = static_cast<Animator&>(o.AddComponent(type));
            a.applyRootMotion = true;
            a.SetController("locomotion");
            a.Play(i % 3 == 0 ? "Movement" : "Grounded", 0, 0.1f * static_cast<float>(i % 10));
            animators.push_back(&a);
        }
    }

    Log log;
    std::unique_ptr<World> world;
    AnimationSystem* system = nullptr;
    std::vector<Animator*> animators;
};

// The system's own frame: clips advance, transitions are tested, root motion is applied.
void BM_AnimationFrame(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        crowd.system->LateStep(kFrame);
        benchmark::DoNotOptimize(crowd.animators.front()->GetNormalizedTime());
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_AnimationFrame);

// A frame as the game drives it: every character feeds its damped speed and ground flag, now
// and then a kick, and the states change as it goes.
void BM_AnimationFrameWithParameters(benchmark::State& state) {
    Crowd crowd;
    long long frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kAnimators; ++i) {
            Animator& a = *crowd.animators[static_cast<std::size_t>(i)];
            const bool moving = ((frame + i) / 90) % 2 == 0;
            a.SetFloat("Forward", moving ? 1.0f : 0.0f, 0.1f, kFrame);
            a.SetBool("OnGround", (frame + i) % 240 < 220);
            if ((frame + i) % 300 == 0) a.SetTrigger("Attack");
        }
        crowd.system->LateStep(kFrame);
        benchmark::DoNotOptimize(crowd.animators.back()->IsInState("Movement"));
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_AnimationFrameWithParameters);

// Switched-off animators are off the system's list.
void BM_AnimationFrameAllSwitchedOff(benchmark::State& state) {
    Crowd crowd;
    for (Animator* a : crowd.animators)
        a->SetEnabled(false);
    crowd.system->LateStep(kFrame);
    for (auto _ : state) {
        crowd.system->LateStep(kFrame);
        benchmark::DoNotOptimize(crowd.system->playing());
    }
}
BENCHMARK(BM_AnimationFrameAllSwitchedOff);

}  // namespace
