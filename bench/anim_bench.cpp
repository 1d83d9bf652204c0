// Frame cost of the animation system: 100 animators, each playing a locomotion controller of a
// few states and transitions, as the city's robots, police and civilians would; and 50 rigs of
// 16 bones whose clips pose every bone each frame, as the robots and enemies of a level.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimSetup.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Clips are plain numbers here, where kRigController names them, and Crowd adds no bones or clip
// sources, so the cost is that of states and transitions. The two Forward conditions split at 0.1,
// and Kick can start from any state but leads back to Grounded.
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

// One world with all walkers on the same controller. Each benchmark builds its own before the
// state loop, where timing starts, so the setup is not measured and no states carry over from
// another benchmark.
struct Crowd {
    Crowd() : log(LogLevel::Error) {
        auto registry = std::make_shared<ClassRegistry>();
        RegisterAnimClasses(*registry);
        world = std::make_unique<World>(registry, log);
        system = &InstallAnimation(*world);
        world->Get<AnimatorLibrary>().AddSource("locomotion", kLocomotion);
        // The lookup needs RegisterAnimClasses to have run on this registry.
        const ClassInfo& type = *registry->Find("Animator");
        for (int i = 0; i < kAnimators; ++i) {
            GameObject& o = world->CreateObject("Walker " + std::to_string(i));
            auto& a = static_cast<Animator&>(o.AddComponent(type));
            a.applyRootMotion = true;
            a.SetController("locomotion");
            // Every third walker, 34 of the 100, starts in Movement, and the start times from 0 to
            // 0.9 keep the crowd from running in step.
            a.Play(i % 3 == 0 ? "Movement" : "Grounded", 0, 0.1f * static_cast<float>(i % 10));
            animators.push_back(&a);
        }
    }

    Log log;
    std::unique_ptr<World> world;
    AnimationSystem* system = nullptr;
    // Points into objects of the world and owns nothing, so it is valid only while the world
    // lives.
    std::vector<Animator*> animators;
};

// The system's own frame: clips advance, transitions are tested, root motion is applied.
void BM_AnimationFrame(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        crowd.system->LateStep(kFrame);
        // Reading a result through DoNotOptimize keeps the compiler from dropping work whose
        // outcome is otherwise unused.
        benchmark::DoNotOptimize(crowd.animators.front()->GetNormalizedTime());
    }
    // One item is one animator for one frame, so the reported rate can be compared between crowds
    // of different sizes.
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
            // Flips every 90 frames, 1.5 s at this frame time, shifted by the walker's index. In
            // frame 1 walker 0 moves (1 / 90 is 0) and walker 89 stands (90 / 90 is 1), so one or
            // two walkers change over in each frame.
            const bool moving = ((frame + i) / 90) % 2 == 0;
            // The damping eases Forward towards its target, so the 0.1 threshold is crossed some
            // time after the target flips.
            a.SetFloat("Forward", moving ? 1.0f : 0.0f, 0.1f, kFrame);
            // On the ground for 220 frames of every 240, then in the air for 20, a third of a
            // second.
            a.SetBool("OnGround", (frame + i) % 240 < 220);
            // Each walker kicks once in 300 frames, and as there are only 100 of them, at most one
            // is triggered per frame.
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
    // The first step after switching off stays outside the timing, so whatever it does once is not
    // counted.
    crowd.system->LateStep(kFrame);
    for (auto _ : state) {
        crowd.system->LateStep(kFrame);
        benchmark::DoNotOptimize(crowd.system->playing());
    }
}
BENCHMARK(BM_AnimationFrameAllSwitchedOff);

// ---- posed rigs ----

constexpr int kRigs = 50;

// Bones of the rig, each under the one named before the slash.
const char* kBones[] = {"Hips",
                        "Hips/Spine",
                        "Hips/Spine/Head",
                        "Hips/Spine/Antenna",
                        "Hips/Spine/LeftUpperArm",
                        "Hips/Spine/LeftUpperArm/LeftLowerArm",
                        "Hips/Spine/LeftUpperArm/LeftLowerArm/LeftHand",
                        "Hips/Spine/RightUpperArm",
                        "Hips/Spine/RightUpperArm/RightLowerArm",
                        "Hips/Spine/RightUpperArm/RightLowerArm/RightHand",
                        "Hips/LeftUpperLeg",
                        "Hips/LeftUpperLeg/LeftLowerLeg",
                        "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot",
                        "Hips/RightUpperLeg",
                        "Hips/RightUpperLeg/RightLowerLeg",
                        "Hips/RightUpperLeg/RightLowerLeg/RightFoot"};

// A looping clip that swings every bone by `amplitude` degrees and bobs the hips.
std::string Swing(float length, float amplitude) {
    // Builds the clip as JSON text. The track with the empty path moves 2 units along z per loop,
    // and being first it has no comma, so each bone's track can begin with one.
    std::string tracks = R"({"path": "", "position": [[0, [0, 0, 0]], [)" + std::to_string(length) +
                         R"(, [0, 0, 2]]]})";
    for (const char* bone : kBones) {
        const std::string a = std::to_string(amplitude);
        const std::string half = std::to_string(length / 2);
        const std::string end = std::to_string(length);
        // Keys at start, middle and end, the last equal to the first so that the loop closes
        // without a jump. Swing(1.1f, 25) goes 25, -25, 25 degrees at 0, 0.55 and 1.1. The minus
        // sign is pasted in front of the number, so the amplitude must not be negative.
        tracks += R"(, {"path": ")" + std::string(bone) + R"(", "rotation": [[0, [)" + a +
                  R"(, 0, 0]], [)" + half + ", [-" + a + R"(, 0, 5]], [)" + end + ", [" + a +
                  R"(, 0, 0]]])";
        // The whole path is compared, so the bones below the hips get no position keys and the bob
        // goes from 3 to 3.2 and back.
        if (std::string(bone) == "Hips") {
            tracks += R"(, "position": [[0, [0, 3, 0]], [)" + half + R"(, [0, 3.2, 0]], [)" + end +
                      R"(, [0, 3, 0]]])";
        }
        tracks += "}";
    }
    return R"({"length": )" + std::to_string(length) + R"(, "loop": true, "tracks": [)" + tracks +
           "]}";
}

// The clip names must match those Rigs gives to AddClipSource. The thresholds 0, 0.5 and 1 place
// idle, walk and run along Forward.
const char* kRigController = R"({
  "parameters": [{"name": "Forward", "type": "float"}, {"name": "Kick", "type": "trigger"}],
  "layers": [{"name": "Base", "states": [
      {"name": "Grounded", "blend": {"parameter": "Forward", "motions": [
         {"clip": "idle", "threshold": 0}, {"clip": "walk", "threshold": 0.5},
         {"clip": "run", "threshold": 1}]}},
      {"name": "Kick", "clip": "kick"}],
    "transitions": [
      {"from": "Grounded", "to": "Kick", "duration": 0.15, "conditions": [{"parameter": "Kick"}]},
      {"from": "Kick", "to": "Grounded", "duration": 0.2, "exitTime": 0.9}]}]})";

// Builds the rigs that Swing's clips move. Clip tracks and bones both come from kBones, so a bone
// added there is created and animated without further changes, at a higher cost per rig.
struct Rigs {
    Rigs() : log(LogLevel::Error) {
        auto registry = std::make_shared<ClassRegistry>();
        RegisterAnimClasses(*registry);
        world = std::make_unique<World>(registry, log);
        system = &InstallAnimation(*world);
        AnimatorLibrary& library = world->Get<AnimatorLibrary>();
        library.AddClipSource("idle", Swing(2, 3));
        library.AddClipSource("walk", Swing(1.1f, 25));
        library.AddClipSource("run", Swing(0.7f, 45));
        library.AddClipSource("kick", Swing(0.9f, 70));
        library.AddSource("rig", kRigController);
        const ClassInfo& type = *registry->Find("Animator");
        for (int i = 0; i < kRigs; ++i) {
            GameObject& root = world->CreateObject("Robot " + std::to_string(i));
            for (const char* path : kBones) {
                const std::string p(path);
                // "Hips/Spine/Head" gives the name Head and the parent path Hips/Spine. For "Hips"
                // there is no slash: npos + 1 wraps to 0, so the whole string is the name and the
                // root becomes the parent.
                const std::size_t slash = p.rfind('/');
                GameObject& bone = world->CreateObject(p.substr(slash + 1));
                // Find sees only bones already created, so kBones must list each parent before its
                // children.
                Transform* parent = slash == std::string::npos
                                        ? &root.transform()
                                        : root.transform().Find(p.substr(0, slash));
                bone.transform().SetParent(parent, false);
                bone.transform().SetLocalPosition(Vec3(0.3f, -1, 0));
            }
            auto& a = static_cast<Animator&>(root.AddComponent(type));
            a.applyRootMotion = true;
            a.SetController("rig");
            // Spreads the rigs over the blend in steps of 0.1 from 0 to 1, starting again at every
            // eleventh rig.
            a.SetFloat("Forward", 0.1f * static_cast<float>(i % 11));
            animators.push_back(&a);
        }
    }

    Log log;
    std::unique_ptr<World> world;
    AnimationSystem* system = nullptr;
    std::vector<Animator*> animators;
};

// Every rig blends two of its locomotion clips over 16 bones, now and then a kick cross-fades in.
void BM_AnimationRigsPosed(benchmark::State& state) {
    Rigs rigs;
    long long frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < kRigs; ++i) {
            Animator& a = *rigs.animators[static_cast<std::size_t>(i)];
            // The target changes every 120 frames, two seconds, and i * 7 staggers the rigs: in
            // frame 1 rig 0 heads for 0.8 and rig 17 for 0.3. The first lies between walk and run,
            // the second between idle and walk.
            a.SetFloat("Forward", ((frame + i * 7) / 120) % 2 == 0 ? 0.8f : 0.3f, 0.2f, kFrame);
            // Once in 200 frames for each rig, and never for two of the 50 in the same frame.
            if ((frame + i) % 200 == 0) a.SetTrigger("Kick");
        }
        rigs.system->LateStep(kFrame);
        benchmark::DoNotOptimize(rigs.animators.front()->deltaPosition());
    }
    state.SetItemsProcessed(state.iterations() * kRigs);
}
BENCHMARK(BM_AnimationRigsPosed);

// The same with both hands reaching and the head looking, as the armed robot does.
void BM_AnimationRigsPosedWithIK(benchmark::State& state) {
    Rigs rigs;
    // The targets and full weights are set once, outside the timing, and hold for all frames. This
    // loop feeds no parameters, so every rig keeps the Forward value from its setup and no kick is
    // triggered; keep that in mind when comparing it with BM_AnimationRigsPosed.
    for (Animator* a : rigs.animators) {
        a->SetIKPosition(AvatarIKGoal::LeftHand, Vec3(-1, 2, 1));
        a->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        a->SetIKPosition(AvatarIKGoal::RightHand, Vec3(1, 2, 1));
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        a->SetLookAtPosition(Vec3(0, 3, 100));
        a->SetLookAtWeight(1);
    }
    for (auto _ : state) {
        rigs.system->LateStep(kFrame);
        benchmark::DoNotOptimize(rigs.animators.front()->deltaPosition());
    }
    state.SetItemsProcessed(state.iterations() * kRigs);
}
BENCHMARK(BM_AnimationRigsPosedWithIK);

}  // namespace
