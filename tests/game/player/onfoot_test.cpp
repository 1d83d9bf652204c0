/*
 * Drives the walking robot through virtual input and checks the movement, animator state,
 * colliders and objects that result. WalkScene writes the level as JSON, Open registers the
 * animator and the shock template, loads that level and runs one step, and the tests then set
 * input, step the world and read the control and character components. Tests that need extra
 * bones, crates or a slab edit the scene text before loading it themselves, so their search
 * strings must match WalkScene's text exactly. Every test or table row starts from a new world, so
 * no input or pose carries over.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerScene.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "game/player/MyThirdPersonCharacter.h"
#include "game/player/MyThirdPersonUserControl.h"
#include "game/player/WeaponController.h"

using namespace engine;
using game::MyThirdPersonCharacter;
using game::MyThirdPersonUserControl;
using game::WeaponController;
using robot_testing::RobotWorld;
using Mode = MyThirdPersonCharacter::Mode;

namespace {

// The walking robot on a floor (layer 0; the robot is on layer 8), seen by a camera turned to
// face +x, with the weapon selector and three weapon models.
std::string WalkScene(const std::string& characterFields = "") {
    // `characterFields` is pasted after the last of the character's own fields, so it must be
    // empty or begin with a comma. The floor is 1 thick around y = -0.5, which puts its top at 0.
    // The leg's box starts disabled, so a test that finds it enabled knows that the robot did it.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "rotation": [0, 90, 0]},
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
      {"name": "Controls", "tag": "controls", "components": [
        {"type": "WeaponController", "fields": {"WeaponLists": ["Gun0", "Gun1", "Gun2"],
                                                "roboweaponlist": ["Robot/Model0", "Robot/Model1", "Robot/Model2"]}}]},
      {"name": "Gun0"}, {"name": "Gun1"}, {"name": "Gun2"},
      {"name": "Shock"},
      {"name": "Robot", "layer": 8, "components": [
        {"type": "Rigidbody", "fields": {"mass": 100}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2, "center": [0, 1, 0]}},
        {"type": "Animator", "fields": {"controller": "Robot"}},
        {"type": "MyThirdPersonCharacter", "fields": {"GroundLayer": 1, "kickCollider": "Robot/Leg",
          "GroundImact": {"template": "Shock"}, "PunchImpactPosition": "Robot/Fist")" +
           characterFields + R"(}},
        {"type": "MyThirdPersonUserControl", "fields": {"WC": "Controls"}}],
       "children": [
        {"name": "Leg", "position": [0, 1, 1], "components": [
          {"type": "BoxCollider", "enabled": false, "fields": {"isTrigger": true, "size": [0.5, 0.5, 0.5]}}]},
        {"name": "Fist", "position": [0, 0, 2]},
        {"name": "Model0", "active": false}, {"name": "Model1", "active": false}, {"name": "Model2", "active": false}]}]})";
}

void Open(RobotWorld& w, const std::string& characterFields = "") {
    // The animator and the template go in before the level because the scene refers to both by
    // name. The step at the end means callers get a world that has already started.
    w.AddAnimator("Robot", robot_testing::kRobotAnimator);
    w.AddTemplate("Shock", R"({"name": "Shock"})");
    w.LoadLevel(WalkScene(characterFields));
    w.Step();
}

// With the camera turned to +x, its right is -z. Unarmed, a full stick gives 0.75 along those
// directions; armed, the stick is only halved and stays in the robot's own axes, so (0.4, 1)
// becomes (0.2, 0, 0.5). Sprint overrides both with a full move along the camera.
TEST(OnFootControl, TurnsTheStickIntoAMoveAlongTheCameraOrAnArmedStrafe) {
    struct Case {
        const char* what;
        float h, v;
        bool sprint;
        // Weapon numbers are one above the list index and 0 means unarmed: 2 shows Model1, and 9
        // asks for index 8, which the list of three does not have.
        int armed;
        Vec3 move;
        Mode mode;
        int model;  // the weapon model shown, -1 none
    };
    const Case cases[] = {
        {"stick forward walks at three quarters", 0, 1, false, 0, {0.75f, 0, 0}, Mode::Free, -1},
        {"stick right goes along the camera's right",
         1,
         0,
         false,
         0,
         {0, 0, -0.75f},
         Mode::Free,
         -1},
        {"sprint at rest runs along the camera", 0, 0, true, 0, {1, 0, 0}, Mode::Free, -1},
        {"sprint ignores the stick's side", 1, 0, true, 0, {1, 0, 0}, Mode::Free, -1},
        {"armed strafes at half in its own axes",
         0.4f,
         1,
         false,
         2,
         {0.2f, 0, 0.5f},
         Mode::Armed,
         1},
        {"sprint forces free movement when armed", 0, 0, true, 2, {1, 0, 0}, Mode::Free, -1},
        {"a weapon outside the list still lets the robot move",
         0.4f,
         1,
         false,
         9,
         {0.2f, 0, 0.5f},
         Mode::Armed,
         -1},
    };
    for (const Case& c : cases) {
        RobotWorld w;
        Open(w);
        auto& control = w.Get<MyThirdPersonUserControl>("Robot");
        control.Arm(c.armed);
        w.input().SetVirtualAxis("Horizontal", c.h);
        w.input().SetVirtualAxis("Vertical", c.v);
        w.input().SetVirtualButton("Sprint", c.sprint);
        w.Step(5);
        EXPECT_NEAR(glm::distance(control.m_Move, c.move), 0, 1e-4f) << c.what;
        auto& character = w.Get<MyThirdPersonCharacter>("Robot");
        EXPECT_EQ(character.CharacterMode, c.mode) << c.what;
        // The character keeps only a flag, 1 in armed mode, while the control takes the weapon's
        // number; this is why 2 and 9 both give 1 here.
        EXPECT_EQ(character.armed, c.mode == Mode::Armed ? 1 : 0) << c.what;
        EXPECT_EQ(w.Get<WeaponController>("Controls").enabled(), c.mode == Mode::Armed) << c.what;
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(w.Find("Robot/Model" + std::to_string(m)).activeSelf(), m == c.model)
                << c.what;
        }
        // The missing weapon is reported once, not again on each of the five steps.
        EXPECT_EQ(w.log.Find("has no weapon 8").size(), c.armed == 9 ? 1u : 0u) << c.what;
        if (c.armed == 2 && !c.sprint) {
            EXPECT_EQ(w.Get<WeaponController>("Controls").CurrentWeapon, 1) << c.what;
        }
        // The animator receives the mode as an integer, so the order of the enum's values is part
        // of what its transitions depend on.
        EXPECT_EQ(w.Get<Animator>("Robot").GetInteger("CharacterMode"), static_cast<int>(c.mode))
            << c.what;
    }
}

// From a heading of 10 to the camera's 340 is 30 degrees down through 0, not 330 up.
TEST(OnFootControl, AnArmedRobotTurnsToTheCameraTheShorterWayAndItsYawIsSigned) {
    RobotWorld w;
    Open(w, R"(, "Camera_": "Main Camera")");
    w.Find("Main Camera").transform().SetEulerAngles({0, 340, 0});
    w.Find("Robot").transform().SetEulerAngles({0, 10, 0});
    w.Get<MyThirdPersonUserControl>("Robot").Arm(2);
    auto& character = w.Get<MyThirdPersonCharacter>("Robot");
    // Few enough steps that the turn is still under way, which lets the checks below see its
    // direction.
    w.Step(3);  // the first step's "Yaw" is measured from the unset previous heading
    ASSERT_EQ(character.CharacterMode, Mode::Armed);
    const float heading = w.Find("Robot").transform().eulerAngles().y;
    // DeltaAngle is the signed shorter way from its first angle to its second. A heading of 0
    // would give -10 from 10 and +20 from 340: it has left the start downwards and has not yet
    // passed the camera.
    EXPECT_LT(DeltaAngle(10, heading), 0) << heading;
    EXPECT_GT(DeltaAngle(340, heading), 0) << heading;
    EXPECT_LT(character.m_Yaw, 0);
    // The yaw is negative for this turn, and staying above -30 shows that the gap was not closed
    // in a single step.
    EXPECT_GT(character.m_Yaw, -30);
    w.Step(200);
    EXPECT_NEAR(DeltaAngle(340, w.Find("Robot").transform().eulerAngles().y), 0, 0.5f);
}

TEST(OnFootControl, AKickPressArmsTheKickHitBox) {
    RobotWorld w;
    Open(w);
    // Steps without a press first, to show that the box stays off until the kick is asked for.
    w.Step(3);
    EXPECT_FALSE(w.Get<Collider>("Robot/Leg").enabled());
    w.input().SetVirtualButton("kick", true);
    w.Step(2);
    EXPECT_TRUE(w.Get<Collider>("Robot/Leg").enabled());
    EXPECT_TRUE(w.Get<Animator>("Robot").GetBool("kick"));
}

// Holds the button and samples at chosen times. The first shock comes between 0.2 and 0.6 seconds
// and the second between 2.2 and 2.6, so holding does not make one per frame.
TEST(OnFootControl, AGroundPunchGivesOneShockAtATimeAboveThePunchPoint) {
    RobotWorld w;
    Open(w);
    w.input().SetVirtualButton("GroundPunch", true);
    struct Row {
        double at;            // seconds held
        int shocks;           // live shock copies
        std::size_t punched;  // shocks made so far
    };
    double now = 0;
    for (const Row& row : {Row{0.2, 0, 0}, Row{0.6, 1, 1}, Row{2.2, 1, 1}, Row{2.6, 1, 2}}) {
        // The rows give times since the start, so only the difference is run: 0.2, then 0.4, 1.6
        // and 0.4 seconds.
        w.Run(row.at - now);
        now = row.at;
        EXPECT_EQ(w.CountNamed("Shock") - 1, row.shocks)
            << row.at;  // the template's own object aside
        // The log counts every shock made, the check above only those still alive. One alive with
        // two made means that the first was removed before or as the second came.
        EXPECT_EQ(w.log.Find("punched").size(), row.punched) << row.at;
    }
    for (GameObject* root : w.world->scene().roots()) {
        // The scene's own Shock object has the same name and sits at the origin, so it is left out
        // and only the copies are measured against the fist.
        if (root->name() == "Shock" && root != &w.Find("Shock")) {
            EXPECT_NEAR(root->transform().position().y,
                        w.Find("Robot/Fist").transform().position().y + 6.7f, 1e-3f);
        }
    }
    EXPECT_TRUE(w.Get<MyThirdPersonCharacter>("Robot").fire);
}

TEST(OnFootControl, CarButtonsRaiseTheirTriggersAndArmTheHand) {
    RobotWorld w;
    // The leg's disabled box stands in as the hand collider, so its being switched on can be seen.
    Open(w, R"(, "HandCollider": "Robot/Leg")");
    auto& character = w.Get<MyThirdPersonCharacter>("Robot");
    character.PickTheCar();
    // The collider is on as soon as the call returns, while the animator needs steps before it
    // takes up the trigger.
    EXPECT_TRUE(w.Get<Collider>("Robot/Leg").enabled());
    w.Step(2);
    EXPECT_TRUE(w.Get<Animator>("Robot").IsInState("car pick", 2));
    character.ThrowTheCar();
    w.Step(2);
    EXPECT_TRUE(w.Get<Animator>("Robot").IsInState("car throw", 2));
}

}  // namespace

namespace {

TEST(OnFootControl, TheHeadLooksTheGunAimsAndAHandReachesWhereTheCameraLooks) {
    RobotWorld w;
    w.AddAnimator("Robot", robot_testing::kRobotAnimator);
    w.AddTemplate("Shock", R"({"name": "Shock"})");
    // Points the character at a gun and a hand target that WalkScene does not have; the two
    // replacements below add them.
    std::string scene = WalkScene(R"(, "Gun": "Robot/Gun", "LeftHandIK": "Pin")");
    const std::string bones = R"({"name": "Fist", "position": [0, 0, 2]},)";
    // The new children go in right behind the fist, whose text is put back first. If that text no
    // longer matched WalkScene, find would return npos and replace would throw.
    scene.replace(scene.find(bones), bones.size(), bones + R"(
        {"name": "Gun", "position": [1, 1.5, 0]},
        {"name": "Body", "position": [0, 1.5, 0], "children": [{"name": "Head", "position": [0, 0.5, 0]},
          {"name": "LeftUpperArm", "position": [-0.5, 0, 0], "children": [{"name": "LeftLowerArm", "position": [0, -0.6, 0],
            "children": [{"name": "LeftHand", "position": [0, -0.6, 0]}]}]}]},)");
    // The last "]}" closes the object list and the document, so the pin is added there as a
    // top-level object outside the robot. It lies about 1.04 from the shoulder, within reach of
    // the arm's 1.2.
    scene.replace(scene.rfind("]}"), 2, R"(, {"name": "Pin", "position": [-1.5, 1.2, 0]}]})");
    w.LoadLevel(scene);
    // Taken before the first step, while the arm still hangs as the scene placed it, about 1.35
    // from the pin.
    const Vec3 handBefore =
        w.Find("Robot/Body/LeftUpperArm/LeftLowerArm/LeftHand").transform().position();
    w.Step(3);
    // The camera looks along +x.
    EXPECT_GT(w.Find("Robot/Body/Head").transform().forward().x, 0.9f);
    EXPECT_NEAR(glm::distance(w.Find("Robot/Gun").transform().forward(), Vec3(1, 0, 0)), 0, 1e-3f);
    const Vec3 pin = w.Find("Pin").transform().position();
    const Vec3 handAfter =
        w.Find("Robot/Body/LeftUpperArm/LeftLowerArm/LeftHand").transform().position();
    // The hand must come at least 0.2 nearer; the test does not require it to touch the pin.
    EXPECT_LT(glm::distance(handAfter, pin), glm::distance(handBefore, pin) - 0.2f);
}

}  // namespace

// Dropped into a notch between two crates, the robot rests on both edges while its ground ray
// goes down the gap between them: it must not hang there without control.
TEST(OnFootControl, ARobotHeldUpByEdgesItsRayMissesStandsThereAndCanJumpOff) {
    RobotWorld w;
    w.AddAnimator("Robot", robot_testing::kRobotAnimator);
    w.AddTemplate("Shock", R"({"name": "Shock"})");
    std::string scene = WalkScene();
    // The crates' inner faces are at x = -0.3 and 0.3, a gap of 0.6 that a capsule 1 wide cannot
    // pass. Their tops are at y = 2, and the robot starts 0.3 above them.
    const std::string crates =
        R"({"name": "Left", "position": [-1.3, 1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 4]}}]},
      {"name": "Right", "position": [1.3, 1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 4]}}]},
      {"name": "Robot", "position": [0, 2.3, 0], "layer": 8,)";
    scene.replace(scene.find(R"({"name": "Robot", "layer": 8,)"),
                  std::string(R"({"name": "Robot", "layer": 8,)").size(), crates);
    w.LoadLevel(scene);
    w.Step(120);
    auto& character = w.Get<MyThirdPersonCharacter>("Robot");
    const float held = w.Find("Robot").transform().position().y;
    // Resting on both edges, the round end of the capsule sinks about 0.1 below the tops, so the
    // robot's origin ends near 1.9. Had it fallen through, it would be near the floor at 0.
    EXPECT_GT(held, 1.5f) << "the robot fell through the notch";
    EXPECT_TRUE(character.grounded()) << "resting on the edges at " << held;
    // Jump is held for one step only, so the height gained comes from a single press.
    w.input().SetVirtualButton("Jump", true);
    w.Step();
    w.input().SetVirtualButton("Jump", false);
    w.Step(15);
    EXPECT_GT(w.Find("Robot").transform().position().y, held + 1) << "the jump did not lift it";
}

// Standing up is held back only by something in the way of the head: a slab just over the
// robot keeps it crouched, one higher up, one beside it or the robot's own parts do not.
TEST(OnFootControl, OnlySomethingOverTheHeadKeepsTheRobotCrouched) {
    // No row touches the input, so a crouch can only come from what is above the robot.
    struct Case {
        const char* what;
        const char* slab;  // position of a 3 x 0.2 x 3 slab on layer 0, or none
        bool crouched;
    };
    // The capsule reaches up to y = 2. The low slab's underside is at 2.1 and the high one's at
    // 3.4, while the slab beside starts at x = 1.7, well clear of the robot's radius of 0.5.
    const Case cases[] = {
        {"nothing near", nullptr, false},
        {"a slab just over the head", "[0, 2.2, 0]", true},
        {"a slab well above", "[0, 3.5, 0]", false},
        {"a low slab beside", "[3.2, 2.2, 0]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RobotWorld w;
        w.AddAnimator("Robot", robot_testing::kRobotAnimator);
        w.AddTemplate("Shock", R"({"name": "Shock"})");
        std::string scene = WalkScene(R"(, "HeadLayer": 1)");
        if (c.slab) {
            // The robot's opening text serves as the insertion point: the slab and a comma go in
            // front of it and the same text is written back, so the rest of the robot stays
            // intact.
            const std::string robot = R"({"name": "Robot", "layer": 8,)";
            scene.replace(
                scene.find(robot), robot.size(),
                std::string(R"({"name": "Slab", "position": )") + c.slab +
                    R"(, "components": [{"type": "BoxCollider", "fields": {"size": [3, 0.2, 3]}}]},
                               )" +
                    robot);
        }
        w.LoadLevel(scene);
        w.Step(30);
        EXPECT_EQ(w.Get<MyThirdPersonCharacter>("Robot").crouching(), c.crouched);
    }
}
