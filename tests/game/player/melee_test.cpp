/*
 * Plays small JSON scenes in a stepped world and checks what touch buttons, the kick hit box,
 * animator triggers raised by name and a reflected joystick handler leave behind. Each test builds
 * its own RobotWorld, loads a level from a string, and steps it so that input, physics and
 * animation take effect before the components are read. Scenes that use the Robot animator and the
 * sparks template register both before loading, since the level text refers to them by name. Car's
 * output is passed to KickScene as its target, which puts a car inside the leg's trigger box from
 * the start.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerScene.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/enemies/DamageManager.h"
#include "game/player/AnimationController.h"
#include "game/player/MyButton.h"

using namespace engine;
using game::MyButton;
using robot_testing::RobotWorld;

namespace {

TEST(TouchButton, ReportsItsEdgesOnlyInTheFrameAfterTheEvent) {
    RobotWorld w;
    w.LoadLevel(R"({"objects": [{"name": "Btn", "components": [{"type": "MyButton"}]}]})");
    w.Step();
    MyButton& b = w.Get<MyButton>("Btn");
    EXPECT_FALSE(b.GetButtonDown() || b.GetButtonUp() ||
                 b.GetButton());  // no edge before any event

    // The handler is called between steps, so the held state changes at once, while the press edge
    // waits for the next step and is gone one step later.
    b.OnPointerDown({});
    EXPECT_TRUE(b.GetButton_());
    EXPECT_FALSE(b.GetButtonDown_());  // the event's own frame sees no edge
    w.Step();
    EXPECT_TRUE(b.GetButtonDown());
    w.Step();
    EXPECT_FALSE(b.GetButtonDown());
    EXPECT_TRUE(b.GetButton());
    b.OnPointerUp({});
    w.Step();
    EXPECT_TRUE(b.GetButtonUp_());
    EXPECT_FALSE(b.GetButton());
    w.Step();
    EXPECT_FALSE(b.GetButtonUp());

    b.OnPointerDown({});  // pressed and released within one frame
    b.OnPointerUp({});
    // Both edges show up in the same step although the button is no longer held, so a tap shorter
    // than a frame still reaches code that reads only the edges.
    w.Step();
    EXPECT_FALSE(b.GetButton());
    EXPECT_TRUE(b.GetButtonDown());
    EXPECT_TRUE(b.GetButtonUp());
}

// A kicking robot facing +z whose leg box overlaps `target` from the first step.
std::string KickScene(const std::string& target) {
    return R"({"objects": [
      {"name": "Kicker", "components": [{"type": "Animator", "fields": {"controller": "Robot"}}],
       "children": [{"name": "Leg", "position": [0, 1, 2], "components": [
         {"type": "Rigidbody", "fields": {"isKinematic": true}},
         {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 1, 1]}},
         {"type": "KickImact", "fields": {"sparks": {"template": "Sparks"}}}]}]},
      )" + target +
           "]}";
}

// `body` is pasted straight before the collider, so it must be empty or a whole component object
// ending in a comma. The box is 4 long around z = 3 and so spans z 1 to 5, which takes in the leg
// box at z 1.5 to 2.5.
std::string Car(const std::string& tag, const std::string& body) {
    return R"({"name": "Car", "tag": ")" + tag + R"(", "position": [0, 1, 3], "components": [)" +
           body +
           R"({"type": "BoxCollider", "fields": {"size": [2, 1.5, 4]}}, {"type": "DamageManager"}]})";
}

TEST(KickHitBox, ThrowsTrafficAndPoliceCarsWithTheirOwnForcesAndDamagesThem) {
    struct Case {
        const char* tag;
        const char* body;
        // A ratio is compared because mass and step length cancel out of it: 150000000 / 1750000
        // gives about 85.7 for traffic, 6000000 / 900000 about 6.7 for police. Rows that are not
        // thrown never read it.
        float forwardOverUp;  // of the car's velocity after the kick
        bool thrown;
    };
    // Gravity is off so that it cannot eat into the small upward speed and spoil the forward-to-up
    // ratio.
    const char* dynamic =
        R"({"type": "Rigidbody", "fields": {"mass": 1000, "useGravity": false}},)";
    // A kinematic body ignores forces, so this row also requires the kick to make the car dynamic
    // before throwing it.
    const char* parked =
        R"({"type": "Rigidbody", "fields": {"mass": 1000, "useGravity": false, "isKinematic": true}},)";
    const Case cases[] = {
        {"TrafficCar", dynamic, 150000000.0f / 1750000.0f, true},
        {"PoliceCar", parked, 6000000.0f / 900000.0f, true},
        {"PoliceMan", dynamic, 0, false},
        {"TrafficCar", "", 0, false},  // no physics body: nothing, the hit box stays armed
    };
    for (const Case& c : cases) {
        RobotWorld w;
        w.AddAnimator("Robot", robot_testing::kRobotAnimator);
        w.AddTemplate("Sparks", R"({"name": "Sparks"})");
        w.LoadLevel(KickScene(Car(c.tag, c.body)));
        w.Step(3);
        const std::string what = std::string(c.tag) + (c.body[0] ? " with a body" : " without");
        // The scene holds no object of this name, so finding one means a copy was made from the
        // template.
        const GameObject* sparks = w.world->Find("Sparks");
        ASSERT_EQ(sparks != nullptr, c.thrown) << what << ": sparks only where a kick lands";
        if (sparks) {
            EXPECT_NEAR(glm::distance(sparks->transform().position(), Vec3(0, 1, 2)), 0, 1e-4f);
            EXPECT_TRUE(sparks->activeInHierarchy());
        }
        // A landed kick turns its own collider off, so one swing costs the car 50 of its 300
        // points once. A target that is not thrown leaves the box on for the next contact.
        EXPECT_EQ(w.Get<Collider>("Kicker/Leg").enabled(), !c.thrown) << what;
        EXPECT_EQ(w.Get<game::DamageManager>("Car").HP, c.thrown ? 250 : 300) << what;
        Rigidbody* body = w.Find("Car").GetComponent<Rigidbody>();
        // The row without a body has no velocity to check; its sparks, collider and HP were
        // covered above.
        if (!body) continue;
        const Vec3 v = body->velocity();
        if (!c.thrown) {
            EXPECT_EQ(v, Vec3(0, 0, 0)) << what;
            continue;
        }
        EXPECT_FALSE(body->isKinematic()) << what;
        EXPECT_GT(v.z, 0) << what;
        // The tolerance scales with the ratio, 3 percent being about 2.6 for the traffic car and
        // 0.2 for the police car.
        EXPECT_NEAR(v.z / v.y, c.forwardOverUp, c.forwardOverUp * 0.03f) << what;
        EXPECT_GT(std::abs(body->angularVelocity().z), 0) << what;
    }
}

TEST(KickHitBox, SwitchesItselfOffOnceTheKickClipPasses48Percent) {
    RobotWorld w;
    w.AddAnimator("Robot", robot_testing::kRobotAnimator);
    w.AddTemplate("Sparks", R"({"name": "Sparks"})");
    // The target is a bare object with no collider, so no hit can switch the leg box off and only
    // the progress of the clip is left to do it.
    w.LoadLevel(KickScene(R"({"name": "Nothing"})"));
    w.Step();
    w.Get<Animator>("Kicker").SetBool("kick", true);
    w.Step();
    ASSERT_TRUE(w.Get<Animator>("Kicker").IsInState("KB_p_MidKickFront_R"));
    // The two runs lie on either side of the switch-off point: the box is still on after 0.4
    // seconds and off by 0.52.
    w.Run(0.4);
    EXPECT_TRUE(w.Get<Collider>("Kicker/Leg").enabled());
    w.Run(0.12);
    EXPECT_FALSE(w.Get<Collider>("Kicker/Leg").enabled());
}

// Each state can be entered from Any and has no way out of its own, so the moves can follow one
// another without a return to Idle, and a state holds until the next trigger arrives.
TEST(AnimatorRemote, SetsTheTriggerOfItsName) {
    RobotWorld w;
    w.AddAnimator(
        "Moves",
        R"({"parameters": [{"name": "go", "type": "trigger"}, {"name": "back", "type": "trigger"},
        {"name": "left", "type": "trigger"}, {"name": "right", "type": "trigger"}],
      "layers": [{"default": "Idle", "states": [{"name": "Idle", "clip": 1, "loop": true},
        {"name": "go", "clip": 1, "loop": true}, {"name": "back", "clip": 1, "loop": true},
        {"name": "left", "clip": 1, "loop": true}, {"name": "right", "clip": 1, "loop": true}],
       "transitions": [{"from": "Any", "to": "go", "conditions": [{"parameter": "go"}]},
        {"from": "Any", "to": "back", "conditions": [{"parameter": "back"}]},
        {"from": "Any", "to": "left", "conditions": [{"parameter": "left"}]},
        {"from": "Any", "to": "right", "conditions": [{"parameter": "right"}]}]}]})");
    w.LoadLevel(
        R"({"objects": [{"name": "Toy", "components": [{"type": "Animator", "fields": {"controller": "Moves"}},
        {"type": "AnimationController"}]}]})");
    w.Step();
    auto& remote = w.Get<game::AnimationController>("Toy");
    // Member pointers are paired with the state each must lead to, so a method that raised another
    // one's trigger would fail on its own row.
    const std::pair<void (game::AnimationController::*)(), const char*> moves[] = {
        {&game::AnimationController::left, "left"},
        {&game::AnimationController::go, "go"},
        {&game::AnimationController::right, "right"},
        {&game::AnimationController::back, "back"}};
    for (const auto& [move, state] : moves) {
        (remote.*move)();
        w.Step();
        EXPECT_TRUE(w.Get<Animator>("Toy").IsInState(state)) << state;
    }
}

}  // namespace

namespace {

TEST(JoystickValue, KeepsTheLastValueAJoystickSentByName) {
    RobotWorld w;
    w.LoadLevel(R"({"objects": [{"name": "Stick", "components": [{"type": "OnValueChange"}]}]})");
    w.Step();
    auto& holder = w.Get<game::OnValueChange>("Stick");
    // The handler is looked up and called by its name with a wrapped argument, so the test covers
    // the registration as well as the stored value. Both 0.25 and -1 are exact in a float, which
    // allows the plain equality check.
    const MethodInfo* change = holder.classInfo()->FindMethod("ValueChange");
    ASSERT_NE(change, nullptr);
    change->call(holder, Arg{Vec2(0.25f, -1)});
    EXPECT_EQ(holder.value, Vec2(0.25f, -1));
}

}  // namespace
