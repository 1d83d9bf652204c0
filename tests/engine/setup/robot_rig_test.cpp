/*
 * Runs the robot's model, controller and clips in a full engine world and measures the resulting
 * poses. Tests set animator parameters, step frames of 0.02 s and then read states, bone positions
 * and root motion. The numbers are tied to the asset data, so a changed clip or controller can
 * fail them without any change in code.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "TestBindings.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/setup/Setup.h"

using namespace engine;

namespace {

// The shipped robot (tools/level/rig.py) with its shipped controller and clips, on a ground.
struct RobotWorld {
    // Warnings are recorded because the first test counts them; the constructor limits the echo to
    // errors.
    Log log{LogLevel::Warning};
    std::unique_ptr<World> world;
    Animator* animator = nullptr;

    RobotWorld() {
        auto registry = std::make_shared<ClassRegistry>();
        RegisterEngineClasses(*registry);
        log.SetEchoLevel(LogLevel::Error);
        WorldSettings settings;
        settings.assetsDir = MECHTOWN_ASSETS_DIR;
        world = std::make_unique<World>(registry, log, settings);
        InstallEngine(*world, EngineOptions{});
        world->Get<Input>().SetMap(testing_support::TestBindings());
        std::ifstream in(std::string(MECHTOWN_FIXTURES_DIR) + "/robot_rig.json");
        std::stringstream text;
        text << in.rdbuf();
        auto& scenes = world->Get<SceneManager>();
        scenes.AddSource("rig", text.str());
        scenes.LoadNow("rig");
        // Needs an object named "Robot" in the fixture. The pointer is not owned and becomes
        // invalid with the scene.
        animator = world->Find("Robot")->GetComponent<Animator>();
    }
    // Dereferences at once, so the bone must be bound; the first test checks that for each
    // HumanBone.
    Transform& Bone(HumanBone bone) { return *animator->GetBoneTransform(bone); }
    void Step(int frames) { world->RunFrames(frames, 0.02f); }
};

// Degrees between two rotations.
float Apart(const Quat& a, const Quat& b) {
    // inverse(a) * b is the turn that leads from a to b. With the identity as a, this is simply
    // how far b is bent, as the jump case uses it.
    return glm::degrees(glm::angle(glm::inverse(a) * b));
}

TEST(RobotRig, LoadsWithEveryBoneBoundAndWalksFasterThanItTurnsOrStands) {
    RobotWorld r;
    ASSERT_TRUE(r.animator && r.animator->hasController());
    EXPECT_EQ(r.log.Count(LogLevel::Warning), 0u) << "every clip's bones are on the model";
    EXPECT_EQ(r.log.Count(LogLevel::Error), 0u);
    for (int b = 0; b < kHumanBoneCount; ++b)
        EXPECT_NE(r.animator->GetBoneTransform(static_cast<HumanBone>(b)), nullptr) << b;
    // Taken before any frame has run, so this is the height of the head as loaded.
    const Vec3 start = r.Bone(HumanBone::Head).position();
    EXPECT_GT(start.y, 5.0f);
    EXPECT_LT(start.y, 6.5f);

    // Ahead per second, and how far the left thigh swings, at each speed.
    const auto gait = [&](float forward, float turn) {
        r.animator->SetFloat("Forward", forward);
        r.animator->SetFloat("Turn", turn);
        // One second for the blend to settle, so the previous gait does not count in the
        // measurement.
        r.Step(50);
        float travelled = 0;
        float swing = 0;
        // Swing is the largest angle from this pose, not from one extreme to the other, so it
        // depends on where in the stride the measurement starts.
        const Quat first = r.Bone(HumanBone::LeftUpperLeg).localRotation();
        for (int i = 0; i < 100; ++i) {
            r.Step(1);
            travelled += r.animator->deltaPosition().z;
            swing = std::max(swing, Apart(first, r.Bone(HumanBone::LeftUpperLeg).localRotation()));
        }
        // 100 frames of 0.02 s are 2 s, so halving the distance gives metres per second.
        return std::pair{travelled / 2, swing};
    };
    const auto [still, stillSwing] = gait(0, 0);
    const auto [walk, walkSwing] = gait(0.5f, 0);
    const auto [run, runSwing] = gait(1, 0);
    const auto [turn, turnSwing] = gait(0, 1);
    EXPECT_NEAR(still, 0, 1e-3f);
    EXPECT_LT(stillSwing, 1);
    EXPECT_NEAR(walk, 2.6f, 0.1f) << "metres per second";
    EXPECT_GT(walkSwing, 35) << "the thighs swing";
    EXPECT_NEAR(run, 7.5f, 0.2f);
    EXPECT_GT(runSwing, walkSwing);
    EXPECT_NEAR(turn, 0, 1e-3f);
    EXPECT_GT(turnSwing, 10) << "turning steps on the spot";
    EXPECT_EQ(r.world->Find("Robot")->transform().position(), Vec3(0, 0, 0))
        << "the robot's character applies the root motion, not the animator";
}

TEST(RobotRig, TheKickStrikesWithTheRightFootAndPassesTheHitBoxTime) {
    RobotWorld r;
    r.Step(10);
    r.animator->SetBool("kick", true);
    r.Step(1);
    // Cleared after one frame, so the kick is not asked for again and the robot can return to
    // "Grounded" at the end.
    r.animator->SetBool("kick", false);
    ASSERT_TRUE(r.animator->IsInState("KB_p_MidKickFront_R"));
    float highest = -1;
    float highestAt = 0;
    // The limit of 2 ends the loop even if the time never stops it at 0.48 and the state is never
    // left.
    while (r.animator->IsInState("KB_p_MidKickFront_R") && r.animator->GetNormalizedTime() < 2) {
        r.Step(1);
        const Vec3 foot = r.Bone(HumanBone::RightFoot).position();
        // The state is asked again because the step may just have ended the kick, and a foot
        // height from another state must not count.
        if (foot.y > highest && r.animator->IsInState("KB_p_MidKickFront_R")) {
            highest = foot.y;
            highestAt = r.animator->GetNormalizedTime();
        }
        if (r.animator->GetNormalizedTime() > 0.48f) break;
    }
    EXPECT_GT(r.animator->GetNormalizedTime(), 0.48f);
    EXPECT_GT(highest, 2.5f) << "the foot comes up to hip height";
    EXPECT_GT(r.Bone(HumanBone::RightFoot).position().z, 1.5f) << "in front of the robot";
    EXPECT_NEAR(highestAt, 0.45f, 0.05f);
    // 40 frames, or 0.8 s, to finish the kick.
    r.Step(40);
    EXPECT_TRUE(r.animator->IsInState("Grounded"));
}

TEST(RobotRig, EveryActionOfTheOnFootControlHasItsState) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> start;
        int layer;
        const char* state;
        // Checked after 1.8 s.
        std::function<void(RobotWorld&)> pose;
    };
    const Case cases[] = {
        {"jump",
         [](Animator& a) {
             a.SetBool("OnGround", false);
             a.SetFloat("Jump", 9);
         },
         0, "Airborne",
         [](RobotWorld& r) {
             // Quat takes w first, so (1, 0, 0, 0) is no rotation: a straight knee.
             EXPECT_GT(Apart(Quat(1, 0, 0, 0), r.Bone(HumanBone::LeftLowerLeg).localRotation()), 30)
                 << "knees tucked";
         }},
        {"crouch", [](Animator& a) { a.SetBool("Crouch", true); }, 0, "Crouching",
         [](RobotWorld& r) { EXPECT_LT(r.Bone(HumanBone::Hips).position().y, 2.2f); }},
        {"ground punch",
         [](Animator& a) { a.SetBool("GroundAttack", true); },
         0,
         "KB_GroundAttack",
         {}},
        {"pick up", [](Animator& a) { a.SetTrigger("CarPick"); }, 2, "car pick",
         [](RobotWorld& r) {
             // Without a layer number this asks layer 0, while the pick-up itself was checked on
             // layer 2.
             EXPECT_TRUE(r.animator->IsInState("Grounded")) << "back on its feet";
             EXPECT_GT(r.Bone(HumanBone::RightHand).position().y, 6.5f) << "holding it up";
         }},
        {"armed",
         [](Animator& a) {
             a.SetInteger("CharacterMode", 1);
             a.SetInteger("Armed", 1);
         },
         0, "Movement", [](RobotWorld& r) { EXPECT_TRUE(r.animator->IsInState("Armed", 1)); }},
        {"die", [](Animator& a) { a.SetTrigger("Dead"); }, 0, "Dead",
         [](RobotWorld& r) {
             EXPECT_LT(r.Bone(HumanBone::Head).position().y, 1.5f) << "lying on the ground";
         }},
    };
    for (const Case& c : cases) {
        // A new robot for each action, because parameters such as Crouch stay set.
        RobotWorld r;
        r.Step(5);
        c.start(*r.animator);
        // The action has two frames to reach its state.
        r.Step(2);
        EXPECT_TRUE(r.animator->IsInState(c.state, c.layer)) << c.what;
        // With the two frames above this makes 90, or 1.8 s.
        r.Step(88);
        // The ground punch has no pose check, and calling an empty std::function would throw.
        if (c.pose) c.pose(r);
    }

    // The throw follows the pick-up on both layers, and the hand lets go on layer 2's time.
    RobotWorld r;
    r.animator->SetTrigger("CarPick");
    // 1.6 s for the pick-up to get far enough for the throw to follow it.
    r.Step(80);
    r.animator->SetTrigger("CarThrow");
    r.Step(2);
    EXPECT_TRUE(r.animator->IsInState("CarThrow"));
    EXPECT_TRUE(r.animator->IsInState("car throw", 2));
    // 16 frames after the trigger, or 0.32 s, layer 2 must be past 0.21 of its clip.
    r.Step(14);
    EXPECT_GT(r.animator->GetNormalizedTime(2), 0.21f);
    EXPECT_GT(r.Bone(HumanBone::RightHand).position().z, 1) << "the arms swing forward";
}

}  // namespace
