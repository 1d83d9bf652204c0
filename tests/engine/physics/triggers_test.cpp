/*
 * Checks when trigger colliders report an entry, to whom and how often. Recorders on both objects
 * write their callbacks into one shared list, which the tests compare whole, so a missing,
 * repeated or reordered call fails. In the expected lists, the object that comes first in the
 * scene is told first.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "PhysicsScene.h"

using namespace engine;
using namespace physics_test;
using Calls = std::vector<std::string>;

namespace {

// A cube two units wide, reaching one unit to each side of its centre.
const char* kTriggerBox =
    R"({"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}})";

TEST(Triggers, ABodyPassingThroughEntersOncePerEntryAndIsNotHeldBack) {
    PhysicsScene s(
        SceneJson({ObjectJson("Zone", "[0, 0, 0]", std::string(kTriggerBox) + ", " + kRecorder),
                   ObjectJson("Ball", "[0, 0, -4]",
                              std::string(kFloatingBody) + ", " + kBall + ", " + kRecorder)}));
    auto& ball = s.Get<Rigidbody>("Ball");
    ball.SetVelocity({0, 0, 5});
    // 80 steps of 0.02 s at speed 5 cover 8 units, so a ball that nothing slows goes from z = -4
    // to 4, out on the far side.
    s.Step(80);
    EXPECT_NEAR(s.Position("Ball").z, 4, 0.05f);
    EXPECT_EQ(s.Calls(), (Calls{"Zone.OnTriggerEnter(Ball)", "Ball.OnTriggerEnter(Zone)"}));

    ball.SetVelocity({0, 0, -5});
    s.Step(80);
    // The list still holds the first pass, so the way back must add exactly one more pair of
    // calls.
    EXPECT_EQ(s.Calls(), (Calls{"Zone.OnTriggerEnter(Ball)", "Ball.OnTriggerEnter(Zone)",
                                "Zone.OnTriggerEnter(Ball)", "Ball.OnTriggerEnter(Zone)"}));
}

// Each side gets a recorder as well, so reported decides between a call on both objects and none
// at all.
struct TriggerCase {
    const char* name;
    std::string mover;  // components of what moves along +Z
    std::string other;  // components of what it passes
    bool reported;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const TriggerCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerKinds : public testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerKinds, ATriggerReportsWhenEitherSideHasABody) {
    const TriggerCase& c = GetParam();
    PhysicsScene s(SceneJson(
        {ObjectJson("Mover", "[0, 0, -4]",
                    c.mover + ", " + kRecorder + R"(, {"type": "Mover", "fields": {"speed": 5}})"),
         ObjectJson("Other", "[0, 0, 0]", c.other + ", " + kRecorder)}));
    // In two seconds the mover covers 10 units, enough to pass right through the other object.
    s.Step(100);
    if (c.reported) {
        EXPECT_EQ(s.Calls(), (Calls{"Mover.OnTriggerEnter(Other)", "Other.OnTriggerEnter(Mover)"}));
    } else {
        EXPECT_EQ(s.Calls(), Calls{});
    }
}

// The first two cases have no body on either side and stay silent, whichever of the two is the
// trigger. In the others one body, kinematic or dynamic, is enough, whether it carries the trigger
// or the solid collider.
INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerKinds,
    testing::Values(TriggerCase{"StaticColliderThroughStaticTrigger", kBox, kTriggerBox, false},
                    TriggerCase{"StaticTriggerOverStaticCollider", kTriggerBox, kBox, false},
                    TriggerCase{"KinematicBodyThroughStaticTrigger",
                                std::string(kKinematicBody) + ", " + kBox, kTriggerBox, true},
                    TriggerCase{"DynamicBodyThroughStaticTrigger",
                                std::string(kFloatingBody) + ", " + kBall, kTriggerBox, true},
                    // The body's own solid sphere must not count as entering its trigger.
                    TriggerCase{"TriggerOnAKinematicBodyOverStaticCollider",
                                std::string(kKinematicBody) + ", " + kTriggerBox + ", " + kBall,
                                kBox, true}),
    [](const testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.name); });

TEST(Triggers, ATriggerSwitchedOnAroundASleepingBodyReportsIt) {
    PhysicsScene s(
        SceneJson({kGround,
                   ObjectJson("Crate", "[0, 0.5, 0]",
                              std::string(R"({"type": "Rigidbody"}, )") + kBox + ", " + kRecorder),
                   ObjectJson("Zone", "[0, 0.5, 0]", std::string(kTriggerBox) + ", " + kRecorder,
                              R"(, "active": false)")}));
    s.Get<Rigidbody>("Crate").Sleep();
    s.Step(3);
    // Drops what was recorded while the crate lay on the ground, so that the list holds only calls
    // made after the zone is switched on.
    s.t.record->calls.clear();
    // Neither object moves here: the overlap begins because the zone appears around a crate that
    // was put to sleep, and it must be found all the same.
    s.Find("Zone").SetActive(true);
    s.Step(3);
    EXPECT_EQ(s.Calls(), (Calls{"Crate.OnTriggerEnter(Zone)", "Zone.OnTriggerEnter(Crate)"}));
}

}  // namespace
