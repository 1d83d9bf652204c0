#include <gtest/gtest.h>

#include <ostream>

#include "PhysicsScene.h"

using namespace engine;
using namespace physics_test;
using Calls = std::vector<std::string>;

namespace {

// A ball flies along +Z into a kinematic prop.
std::string BallIntoProp(const std::string& propExtra = "") {
    return SceneJson(
        {ObjectJson("Ball", "[0, 0, -3]",
                    std::string(kFloatingBody) + ", " + kBall + ", " + kRecorder),
         ObjectJson("Prop", "[0, 0, 0]",
                    std::string(kKinematicBody) + ", " + kBox + ", " + kRecorder, propExtra)});
}

TEST(Contacts, AKinematicPropTouchedByAMovingBodyTellsBothSidesOnceAndStaysPut) {
    PhysicsScene s(BallIntoProp());
    s.Get<Rigidbody>("Ball").SetVelocity({0, 0, 10});
    s.Step(60);

    EXPECT_EQ(s.Calls(), (Calls{"Ball.OnCollisionEnter(Prop)", "Prop.OnCollisionEnter(Ball)"}));
    EXPECT_EQ(s.Position("Prop"), Vec3(0, 0, 0));
    EXPECT_LT(s.Position("Ball").z, -0.9f);  // bounced off, not through

    const Collision& seenByProp = s.Get<ContactRecorder>("Prop").collisions.at(0);
    EXPECT_EQ(seenByProp.collider, &s.Get<SphereCollider>("Ball"));
    EXPECT_EQ(seenByProp.rigidbody, &s.Get<Rigidbody>("Ball"));
    EXPECT_EQ(seenByProp.transform, &s.Find("Ball").transform());
    EXPECT_NEAR(seenByProp.relativeVelocity.z, 10, 0.5f);  // the ball's speed before the hit
    ASSERT_FALSE(seenByProp.contacts.empty());
    EXPECT_NEAR(seenByProp.contacts[0].normal.z, 1, 1e-3f);  // from the ball towards the prop

    const Collision& seenByBall = s.Get<ContactRecorder>("Ball").collisions.at(0);
    EXPECT_EQ(seenByBall.collider, &s.Get<BoxCollider>("Prop"));
    EXPECT_EQ(seenByBall.rigidbody, &s.Get<Rigidbody>("Prop"));
    EXPECT_NEAR(seenByBall.contacts[0].normal.z, -1, 1e-3f);
    EXPECT_NEAR(seenByBall.contacts[0].point.z, -0.5f, 0.05f);  // on the prop's face
}

struct PairCase {
    const char* name;
    const char* mover;  // the body moving along +Z
    const char* other;  // what stands in its way
    bool reported;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class PairKinds : public testing::TestWithParam<PairCase> {};

TEST_P(PairKinds, AContactNeedsAMovingNonKinematicBody) {
    const PairCase& c = GetParam();
    PhysicsScene s(SceneJson(
        {ObjectJson("Mover", "[0, 0, -3]",
                    std::string(c.mover) + kBox + ", " + kRecorder +
                        R"(, {"type": "Mover", "fields": {"speed": 5}})"),
         ObjectJson("Other", "[0, 0, 0]", std::string(c.other) + kBox + ", " + kRecorder)}));
    s.Step(100);
    if (c.reported) {
        EXPECT_EQ(s.Calls(),
                  (Calls{"Mover.OnCollisionEnter(Other)", "Other.OnCollisionEnter(Mover)"}));
    } else {
        EXPECT_EQ(s.Calls(), Calls{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, PairKinds,
    testing::Values(PairCase{"KinematicIntoStatic",
                             R"({"type": "Rigidbody", "fields": {"isKinematic": true}}, )", "",
                             false},
                    PairCase{"KinematicIntoKinematic",
                             R"({"type": "Rigidbody", "fields": {"isKinematic": true}}, )",
                             R"({"type": "Rigidbody", "fields": {"isKinematic": true}}, )", false},
                    PairCase{"KinematicIntoDynamic",
                             R"({"type": "Rigidbody", "fields": {"isKinematic": true}}, )",
                             R"({"type": "Rigidbody", "fields": {"useGravity": false}}, )", true},
                    PairCase{"DynamicIntoStatic",
                             R"({"type": "Rigidbody", "fields": {"useGravity": false}}, )", "",
                             true}),
    [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST(Contacts, AKinematicBodyMovedByItsTransformPushesADynamicOne) {
    PhysicsScene s(SceneJson(
        {ObjectJson("Pusher", "[0, 0, -2]",
                    std::string(kKinematicBody) + ", " + kBox +
                        R"(, {"type": "Mover", "fields": {"speed": 3, "byTransform": true}})"),
         ObjectJson("Crate", "[0, 0, 0]", std::string(kFloatingBody) + ", " + kBox)}));
    s.Step(50);  // one second: the pusher travels 3
    EXPECT_NEAR(s.Position("Pusher").z, 1, 1e-3f);
    EXPECT_GT(s.Position("Crate").z, 1.9f);  // kept ahead of the pusher
}

// A kinematic box glides along +Z a hand's width past one body and into another, moved by its
// transform or through its body: the near miss is no contact, and the hit is told on the step
// the two faces meet, however loosely the mover's box is kept in the broadphase.
TEST(Contacts, AKinematicBodyGlidingPastOneBodyAndIntoAnotherTouchesOnlyThatOneWhenTheyMeet) {
    for (const char* byTransform : {"true", "false"}) {
        SCOPED_TRACE(std::string("byTransform ") + byTransform);
        PhysicsScene s(SceneJson(
            {ObjectJson("Pusher", "[0, 0, -3]",
                        std::string(kKinematicBody) + ", " + kBox +
                            R"(, {"type": "Mover", "fields": {"speed": 2, "byTransform": )" +
                            byTransform + "}}"),
             ObjectJson("Beside", "[1.1, 0, 0]",
                        std::string(kFloatingBody) + ", " + kBox + ", " + kRecorder),
             ObjectJson("Ahead", "[0, 0, 3]",
                        std::string(kFloatingBody) + ", " + kBox + ", " + kRecorder)}));
        s.Step(150);  // the faces meet after 2.5 s, at z = 2.5
        EXPECT_EQ(s.Calls(), Calls{"Ahead.OnCollisionEnter(Pusher)"});
        EXPECT_EQ(s.Position("Beside"), Vec3(1.1f, 0, 0));
        const auto& hits = s.Get<ContactRecorder>("Ahead").collisions;
        ASSERT_EQ(hits.size(), 1u);
        ASSERT_FALSE(hits[0].contacts.empty());
        EXPECT_NEAR(hits[0].contacts[0].point.z, 2.5f, 0.05f);
    }
}

// Tree-like: released and pushed along its own forward when something touches it.
class Release : public Component {
public:
    void OnCollisionEnter(const Collision&) override {
        auto& body = *gameObject().GetComponent<Rigidbody>();
        body.SetIsKinematic(false);
        body.AddRelativeForce({0, 0, 250});
    }
};

TEST(Contacts, APropReleasedInItsContactHandlerIsPushedAlongItsOwnForward) {
    // The prop faces +X; the ball comes along +Z.
    PhysicsScene s(
        SceneJson(
            {ObjectJson("Ball", "[0, 0, -3]", std::string(kFloatingBody) + ", " + kBall),
             ObjectJson(
                 "Prop", "[0, 0, 0]",
                 R"({"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}, )" +
                     std::string(kBox) + R"(, {"type": "Release"})",
                 R"(, "rotation": [0, 90, 0])")}),
        [](ClassRegistry& r) { Class<Release>(r, "Release"); });
    s.Get<Rigidbody>("Ball").SetVelocity({0, 0, 5});
    s.Step(40);
    EXPECT_FALSE(s.Get<Rigidbody>("Prop").isKinematic());
    EXPECT_GT(s.Position("Prop").x, 1.0f);
}

// Switches the other object off at once and destroys it.
class Crusher : public Component {
public:
    void OnCollisionEnter(const Collision& collision) override {
        collision.gameObject->SetActive(false);
        world().Destroy(*collision.gameObject);
        ++crushed;
    }
    int crushed = 0;
};

TEST(Contacts, ABehaviourDestroyingWhatHitsItDoesNotBreakTheFrame) {
    // Three balls reach the wall in the same step; the first callback already removes a ball
    // whose events are still queued.
    std::vector<std::string> objects{ObjectJson(
        "Wall", "[0, 0, 0]",
        R"({"type": "BoxCollider", "fields": {"size": [10, 1, 1]}}, {"type": "Crusher"}, )" +
            std::string(kRecorder))};
    for (int i = 0; i < 3; ++i) {
        objects.push_back(ObjectJson("Ball" + std::to_string(i),
                                     "[" + std::to_string(2 * i - 2) + ", 0, -2]",
                                     std::string(kFloatingBody) + ", " + kBall + ", " + kRecorder));
    }
    PhysicsScene s(SceneJson(objects), [](ClassRegistry& r) { Class<Crusher>(r, "Crusher"); });
    for (int i = 0; i < 3; ++i)
        s.Get<Rigidbody>("Ball" + std::to_string(i)).SetVelocity({0, 0, 10});
    s.Step(30);

    EXPECT_EQ(s.Get<Crusher>("Wall").crushed, 3);
    EXPECT_EQ(s.Calls("Wall."),
              (Calls{"Wall.OnCollisionEnter(Ball0)", "Wall.OnCollisionEnter(Ball1)",
                     "Wall.OnCollisionEnter(Ball2)"}));
    EXPECT_EQ(s.Calls("Ball"), Calls{});  // switched off before their turn
    EXPECT_EQ(s.t.world->Find("Ball0"), nullptr);
    EXPECT_EQ(s.physics.colliderCount(), 1u);
    EXPECT_EQ(s.t.log.Count(LogLevel::Warning), 0u);
    s.Step(5);
}

TEST(Contacts, CollidersOnChildrenJoinTheBodyAndReportAsThemselves) {
    // Nose and Tail sit on children of one body; only the nose reaches the wall.
    PhysicsScene s(SceneJson(
        {ObjectJson("Craft", "[0, 0, -4]", std::string(kFloatingBody) + ", " + kRecorder,
                    R"(, "children": [)" +
                        ObjectJson("Nose", "[0, 0, 1]", std::string(kBall) + ", " + kRecorder,
                                   R"(, "tag": "Head")") +
                        ", " +
                        ObjectJson("Tail", "[0, 0, -1]", std::string(kBall) + ", " + kRecorder) +
                        "]"),
         ObjectJson("Wall", "[0, 0, 0]", std::string(kBox) + ", " + kRecorder)}));
    EXPECT_EQ(s.Get<SphereCollider>("Craft/Nose").attachedRigidbody(), &s.Get<Rigidbody>("Craft"));
    s.Get<Rigidbody>("Craft").SetVelocity({0, 0, 5});
    s.Step(40);

    EXPECT_EQ(s.Calls(), (Calls{"Nose.OnCollisionEnter(Wall)", "Craft.OnCollisionEnter(Wall)",
                                "Wall.OnCollisionEnter(Nose)"}));
    const Collision& seenByWall = s.Get<ContactRecorder>("Wall").collisions.at(0);
    EXPECT_EQ(seenByWall.collider, &s.Get<SphereCollider>("Craft/Nose"));
    EXPECT_TRUE(seenByWall.gameObject->CompareTag("Head"));
    EXPECT_EQ(seenByWall.rigidbody, &s.Get<Rigidbody>("Craft"));
    EXPECT_EQ(seenByWall.transform, &s.Find("Craft").transform());
    // Both children moved with the body, which stopped at the wall.
    EXPECT_NEAR(s.Position("Craft/Nose").z - s.Position("Craft").z, 1, 1e-3f);
    EXPECT_LT(s.Position("Craft/Nose").z, -0.4f);
}

// Contacts are followed only for pairs with a listener on a side: on the collider's object or
// on its body's. One that starts listening while its pair already touches hears of it once.
TEST(Contacts, OnlyPairsWithAListenerAreFollowedAndALateListenerHearsItsContactOnce) {
    PhysicsScene s(SceneJson(
        {kGround,
         ObjectJson("Craft", "[0, 2, -4]", std::string(kFloatingBody) + ", " + kRecorder,
                    R"(, "children": [)" + ObjectJson("Nose", "[0, 0, 1]", kBall) + "]"),
         ObjectJson("Wall", "[0, 2, 0]", kBox), ObjectJson("Crate", "[5, 0.5, 0]", kBox)}));
    s.Get<Rigidbody>("Craft").SetVelocity({0, 0, 5});
    s.Step(40);
    EXPECT_EQ(s.Calls(), Calls{"Craft.OnCollisionEnter(Wall)"}) << "heard on the body's object";

    s.Find("Crate").AddComponent<Rigidbody>();
    s.Step(30);  // the crate lands and rests on the ground, which no one listens to
    s.Find("Crate").AddComponent<ContactRecorder>();
    s.Step(5);
    EXPECT_EQ(s.Calls(), (Calls{"Craft.OnCollisionEnter(Wall)", "Crate.OnCollisionEnter(Ground)"}));
    s.Step(20);
    EXPECT_EQ(s.Calls().size(), 2u) << "once";
}

struct ListenerCase {
    const char* name;
    const char* listener;  // the one object with a recorder
    const char* heard;     // what it is told
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const ListenerCase& c, std::ostream* os) {
    *os << c.name;
}

class ListenerPlaces : public testing::TestWithParam<ListenerCase> {};

// A body whose only colliders sit on its children flies into a wall; one object listens.
TEST_P(ListenerPlaces, AListenerAloneHearsItsContactWhereverItSits) {
    const ListenerCase& c = GetParam();
    auto object = [&](const std::string& name, const std::string& position, std::string components,
                      const std::string& extra = "") {
        if (name == c.listener) components += std::string(", ") + kRecorder;
        return ObjectJson(name, position, components, extra);
    };
    PhysicsScene s(SceneJson({object("Craft", "[0, 0, -4]", kFloatingBody,
                                     R"(, "children": [)" + object("Nose", "[0, 0, 1]", kBall) +
                                         ", " + object("Tail", "[0, 0, -1]", kBall) + "]"),
                              object("Wall", "[0, 0, 0]", kBox)}));
    s.Get<Rigidbody>("Craft").SetVelocity({0, 0, 5});
    s.Step(40);
    EXPECT_EQ(s.Calls(), Calls{c.heard});
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, ListenerPlaces,
    testing::Values(ListenerCase{"OnTheBodysObject", "Craft", "Craft.OnCollisionEnter(Wall)"},
                    ListenerCase{"OnTheChildThatTouches", "Nose", "Nose.OnCollisionEnter(Wall)"},
                    ListenerCase{"OnTheStaticSide", "Wall", "Wall.OnCollisionEnter(Nose)"}),
    [](const testing::TestParamInfo<ListenerCase>& info) { return std::string(info.param.name); });

TEST(Contacts, AContactKeptThroughSleepIsNotReportedAgainButANewLandingIs) {
    PhysicsScene s(SceneJson({kGround, ObjectJson("Crate", "[0, 1, 0]",
                                                  std::string(R"({"type": "Rigidbody"}, )") + kBox +
                                                      ", " + kRecorder)}));
    s.Step(250);  // lands, settles and falls asleep
    auto& crate = s.Get<Rigidbody>("Crate");
    EXPECT_TRUE(crate.IsSleeping());
    EXPECT_EQ(s.physics.simulatedBodyCount(), 0u);
    EXPECT_NEAR(s.Position("Crate").y, 0.5f, 0.02f);

    crate.WakeUp();
    s.Step(5);
    EXPECT_FALSE(crate.IsSleeping());
    EXPECT_EQ(s.Calls(), Calls{"Crate.OnCollisionEnter(Ground)"});

    crate.AddForce({0, 4, 0}, ForceMode::VelocityChange);
    s.Step(60);
    EXPECT_EQ(s.Calls(),
              (Calls{"Crate.OnCollisionEnter(Ground)", "Crate.OnCollisionEnter(Ground)"}));
    const Collision& landing = s.Get<ContactRecorder>("Crate").collisions.back();
    EXPECT_GT(landing.relativeVelocity.y, 2);  // the ground came up at it
    EXPECT_NEAR(landing.contacts.at(0).normal.y, 1, 1e-3f);
}

TEST(Contacts, ASleepingBodyHitByAFallingOneWakesAndHoldsItUp) {
    PhysicsScene s(
        SceneJson({kGround, ObjectJson("Crate", "[0, 0.5, 0]",
                                       std::string(R"({"type": "Rigidbody"}, )") + kBox)}));
    auto& crate = s.Get<Rigidbody>("Crate");
    crate.Sleep();
    s.Step(1);
    EXPECT_TRUE(crate.IsSleeping());

    GameObject& ball = s.t.world->CreateObject("Ball");
    ball.transform().SetPosition({0, 3, 0});
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();
    s.Step(30);
    EXPECT_FALSE(crate.IsSleeping());
    s.Step(40);
    EXPECT_NEAR(s.Position("Crate").y, 0.5f, 0.05f);
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.05f);
}

}  // namespace
