/*
 * Builds small scenes from JSON text, asks the physics world about them with rays, spheres and
 * boxes, and checks which collider answers, at what distance and in what order. Each test makes
 * its own PhysicsScene, so no state passes from one test to another. Two scenes are shared as
 * text: a row of targets along +Z for the rays, and a scattered crowd for the overlaps. Tables of
 * cases feed the parameterised tests, and the later tests change something between two queries: a
 * switch, a position, the loaded scene or the layer matrix.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <limits>
#include <ostream>

#include "PhysicsScene.h"

using namespace engine;
using namespace physics_test;

namespace {

// Stands in for the range argument when a call only wants to reach the mask or the transform that
// come after it.
constexpr float kEndless = std::numeric_limits<float>::infinity();

// Along +Z from the origin: a trigger, a layer-8 shield, a target, and a drone body whose hull
// is a child collider on layer 9.
std::string Range() {
    // The boxes reach half a unit from their centres, so a ray from the origin meets the shield at
    // 4.5, the target at 9.5 and the hull at 19.5. The zone comes before all of them, so a query
    // that counted triggers would stop there first.
    return SceneJson(
        {ObjectJson("Zone", "[0, 0, 2]",
                    R"({"type": "BoxCollider", "fields": {"isTrigger": true}})"),
         ObjectJson("Shield", "[0, 0, 5]", kBox, R"(, "layer": 8)"),
         ObjectJson("Target", "[0, 0, 10]", kBox),
         ObjectJson("Drone", "[0, 0, 20]", kKinematicBody,
                    R"(, "children": [)" +
                        ObjectJson("Hull", "[0, 0, 0]", kBox, R"(, "layer": 9)") + "]")});
}

// One ray through the Range() scene: what it may hit and how far it may go, then what it must
// report. With an empty `hit` the distance is not looked at.
struct RayCase {
    const char* name;
    int mask;
    float maxDistance;
    const char* hit;  // path of the object hit, empty for none
    float distance;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class Rays : public testing::TestWithParam<RayCase> {};

TEST_P(Rays, ARayFindsTheFirstSolidColliderOnItsLayers) {
    const RayCase& c = GetParam();
    PhysicsScene s(Range());
    RaycastHit hit;
    // The direction has length 2 on purpose. The expected distances are in world units, so the
    // cast must not measure in multiples of the direction: the shield would then come out at 2.25
    // in place of 4.5.
    const bool found = s.physics.Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask);
    if (std::string(c.hit).empty()) {
        EXPECT_FALSE(found);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider, &s.Get<BoxCollider>(c.hit));
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at the origin and runs along +Z, so the z of the point hit equals the
    // distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
}

// A mask has one bit per layer: -1 sets them all, and -257 is ~(1 << 8), all but layer 8. With the
// shield masked out the next face is at 9.5, so a range of 9 ends just short of it and the ray
// must report nothing.
INSTANTIATE_TEST_SUITE_P(
    Queries, Rays,
    testing::Values(RayCase{"AllLayers", -1, kEndless, "Shield", 4.5f},
                    RayCase{"AllButLayer8", -257, kEndless, "Target", 9.5f},
                    RayCase{"TooShortForTheTarget", -257, 9, "", 0},
                    RayCase{"OnlyLayer9", 1 << 9, kEndless, "Drone/Hull", 19.5f},
                    RayCase{"NoLayer", 0, kEndless, "", 0}),
    [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST(Queries, AHitOnABodysChildNamesTheChildColliderAndTheBody) {
    PhysicsScene s(Range());
    RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, kEndless, 1 << 9));
    EXPECT_EQ(hit.rigidbody, &s.Get<Rigidbody>("Drone"));
    // The hull was hit, yet the transform reported is that of the object holding the body, not of
    // the child with the collider.
    EXPECT_EQ(hit.transform, &s.Find("Drone").transform());
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 0}, hit));  // no direction
}

TEST(Queries, ARayPassesOverTheCollidersOfTheObjectItIsToldToAndThoseBelowIt) {
    PhysicsScene s(Range());
    RaycastHit hit;
    ASSERT_TRUE(
        s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, kEndless, -1, &s.Find("Shield").transform()));
    EXPECT_EQ(hit.collider, &s.Get<BoxCollider>("Target"));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // The drone's hull is its child: passing over the drone passes over the hull too.
    ASSERT_TRUE(s.physics.Raycast({0, 0, 15}, {0, 0, 1}, hit, kEndless, -1, nullptr));
    // Starting at z = 15 leaves the shield and the target behind the ray, so the hull is the only
    // thing ahead and passing over the drone must give no hit at all.
    EXPECT_EQ(hit.collider, &s.Get<BoxCollider>("Drone/Hull"));
    EXPECT_FALSE(
        s.physics.Raycast({0, 0, 15}, {0, 0, 1}, hit, kEndless, -1, &s.Find("Drone").transform()));
    // Passing over what lies beyond the first hit changes nothing.
    ASSERT_TRUE(
        s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, kEndless, -1, &s.Find("Target").transform()));
    EXPECT_EQ(hit.collider, &s.Get<BoxCollider>("Shield"));
}

// Keeps order and duplicates, so comparing the result with a list also checks the order and that
// no collider is listed twice.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* c : colliders)
        names.push_back(c->gameObject().name());
    return names;
}

// Deliberately scattered, so that creation order differs from any spatial order.
std::string Crowd() {
    // Children are placed relative to their parent: C1 ends up at (-1, 1, 0) and C2 at (-1, -1,
    // 0), about 1.41 from the origin and so within a radius of 2. C has a body but no collider of
    // its own, so only its children can be listed.
    return SceneJson({ObjectJson("A", "[1, 0, 0]", kBox),
                      ObjectJson("B", "[0, -1.5, 0]", std::string(kKinematicBody) + ", " + kBall),
                      ObjectJson("C", "[-1, 0, 0]", kFloatingBody,
                                 R"(, "children": [)" + ObjectJson("C1", "[0, 1, 0]", kBall) +
                                     ", " + ObjectJson("C2", "[0, -1, 0]", kBall) + "]"),
                      ObjectJson("Zone", "[0, 0, 0]",
                                 R"({"type": "SphereCollider", "fields": {"isTrigger": true}})"),
                      ObjectJson("Far", "[9, 0, 0]", kBox),
                      ObjectJson("F", "[0, 0, 1]", kBall, R"(, "layer": 3)"),
                      ObjectJson("G", "[0, 0, -1.2]", kBox)});
}

TEST(Queries, AnOverlapListsCollidersInTheOrderTheyRegisteredRunAfterRun) {
    const std::vector<std::string> all{"A", "B", "C1", "C2", "F", "G"};
    // Each run builds a new scene, so an order that hung on something like memory addresses could
    // differ from one run to the next.
    for (int run = 0; run < 3; ++run) {
        PhysicsScene s(Crowd());
        s.Step(2);
        EXPECT_EQ(Names(s.physics.OverlapSphere({0, 0, 0}, 2)), all);
        EXPECT_EQ(Names(s.physics.OverlapSphere({0, 0, 0}, 2, ~(1 << 3))),
                  (std::vector<std::string>{"A", "B", "C1", "C2", "G"}));
    }
    // This scene is never stepped: queries must answer right after loading. The first sphere lies
    // above everything, and the second has a negative radius, which finds nothing even in the
    // middle of the crowd.
    PhysicsScene s(Crowd());
    EXPECT_TRUE(s.physics.OverlapSphere({0, 5, 0}, 1).empty());
    EXPECT_TRUE(s.physics.OverlapSphere({0, 0, 0}, -1).empty());
}

// The broadphase look holds every collider an overlap inside its box finds (a body's children
// and a kinematic body too), leaves out triggers, other layers and what is far off.
TEST(Queries, CollidersNearABoxHoldAllThatOverlapsInsideItFind) {
    PhysicsScene s(Crowd());
    s.Step(2);
    for (const Vec3 centre : {Vec3(0, 0, 0), Vec3(1, 0.5f, 0), Vec3(-1, -1, 0)}) {
        SCOPED_TRACE(centre.x);
        // A box reaching 2 each way from the centre encloses the sphere of radius 2. The list may
        // therefore hold more than the overlap finds, but must not hold less.
        const std::vector<std::string> near =
            Names(s.physics.CollidersNear(centre - Vec3(2), centre + Vec3(2)));
        for (const std::string& found : Names(s.physics.OverlapSphere(centre, 2)))
            EXPECT_NE(std::find(near.begin(), near.end(), found), near.end()) << found;
        EXPECT_EQ(std::find(near.begin(), near.end(), "Zone"), near.end()) << "a trigger";
        EXPECT_EQ(std::find(near.begin(), near.end(), "Far"), near.end());
    }
    EXPECT_EQ(Names(s.physics.CollidersNear(Vec3(-2), Vec3(2), 1 << 3)),
              (std::vector<std::string>{"F"}));
    EXPECT_EQ(Names(s.physics.CollidersNear({8, -1, -1}, {10, 1, 1})),
              (std::vector<std::string>{"Far"}));
    EXPECT_TRUE(s.physics.CollidersNear({0, 5, 0}, {1, 6, 1}).empty());
}

// A way to switch a collider off and its exact reverse. They are plain function pointers, so the
// lambdas in the table must not capture anything.
struct OffCase {
    const char* name;
    void (*switchOff)(PhysicsScene&);
    void (*switchOn)(PhysicsScene&);
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const OffCase& c, std::ostream* os) {
    *os << c.name;
}

class SwitchedOff : public testing::TestWithParam<OffCase> {};

TEST_P(SwitchedOff, AColliderSwitchedOffLeavesQueriesAndComesBackWhenSwitchedOn) {
    // The rack has no components, so switching it off can only affect the target through the
    // hierarchy. The target has no body and is a static collider.
    PhysicsScene s(SceneJson(
        {ObjectJson("Rack", "[0, 0, 0]", "",
                    R"(, "children": [)" + ObjectJson("Target", "[0, 0, 5]", kBox) + "]")}));
    RaycastHit hit;
    // Asks with a ray and with an overlap and expects both to agree, so a collider cannot be gone
    // from one kind of query and still be found by the other.
    auto seen = [&] {
        const bool ray = s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit);
        const bool overlap = !s.physics.OverlapSphere({0, 0, 5}, 1).empty();
        EXPECT_EQ(ray, overlap);
        return ray;
    };
    ASSERT_TRUE(seen());
    // No step runs between the switch and the next query, so the change must take effect at once.
    GetParam().switchOff(s);
    EXPECT_FALSE(seen());
    GetParam().switchOn(s);
    EXPECT_TRUE(seen());
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SwitchedOff,
    testing::Values(
        OffCase{"ObjectOff", [](PhysicsScene& s) { s.Find("Rack/Target").SetActive(false); },
                [](PhysicsScene& s) { s.Find("Rack/Target").SetActive(true); }},
        OffCase{"ParentOff", [](PhysicsScene& s) { s.Find("Rack").SetActive(false); },
                [](PhysicsScene& s) { s.Find("Rack").SetActive(true); }},
        OffCase{"ColliderDisabled",
                [](PhysicsScene& s) { s.Get<BoxCollider>("Rack/Target").SetEnabled(false); },
                [](PhysicsScene& s) { s.Get<BoxCollider>("Rack/Target").SetEnabled(true); }}),
    [](const testing::TestParamInfo<OffCase>& info) { return std::string(info.param.name); });

TEST(Queries, AStaticColliderMovedByCodeIsFoundWhereItNowIs) {
    PhysicsScene s(SceneJson({ObjectJson("Target", "[0, 0, 5]", kBox)}));
    s.Find("Target").transform().SetPosition({0, 0, 8});
    s.Step();
    RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The centre is now at 8 and the near face half a unit before it; the old place would have
    // given 4.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST(Queries, LoadingAnotherSceneLeavesOnlyItsColliders) {
    PhysicsScene s(
        SceneJson({ObjectJson("Old", "[0, 0, 5]", std::string(kFloatingBody) + ", " + kBox)}));
    s.Step(3);
    s.t.Load(SceneJson({ObjectJson("New", "[0, 0, 9]", kBox)}), "next");
    // The new object has a collider and no body, so one collider and zero bodies means that
    // nothing of the old scene is left. The old box would also have stood in front of the new one
    // for the ray below.
    EXPECT_EQ(s.physics.colliderCount(), 1u);
    EXPECT_EQ(s.physics.bodyCount(), 0u);
    RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "New");
    // The old scene's body had been simulated before the load, so the world is stepped again to
    // see that it runs on without it.
    s.Step(3);
}

TEST(Queries, LayerNamesAndTheCollisionMatrix) {
    PhysicsScene s(SceneJson({}));
    PhysicsWorld& p = s.physics;
    EXPECT_EQ(p.NameToLayer("Default"), 0);
    EXPECT_EQ(p.LayerToName(2), "Ignore Raycast");
    p.SetLayerName(8, "Car");
    EXPECT_EQ(p.NameToLayer("Car"), 8);
    EXPECT_EQ(p.NameToLayer("Nope"), -1);
    EXPECT_EQ(p.LayerToName(40), "");
    // The pair is set in one order and read in the other, since the matrix is symmetric.
    p.IgnoreLayerCollision(8, 3);
    EXPECT_TRUE(p.GetIgnoreLayerCollision(3, 8));
    p.IgnoreLayerCollision(3, 8, false);
    EXPECT_FALSE(p.GetIgnoreLayerCollision(8, 3));
    p.IgnoreLayerCollision(8, 32);
    EXPECT_TRUE(
        s.t.log.Contains("IgnoreLayerCollision: layers 8 and 32 must be 0-31", LogLevel::Error));
}

TEST(Queries, IgnoredLayersPassThroughEachOtherAndMeetAgainWhenAllowed) {
    PhysicsScene s(
        SceneJson({ObjectJson("Ghost", "[0, 0, -3]",
                              std::string(kFloatingBody) + ", " + kBall + ", " + kRecorder,
                              R"(, "layer": 8)"),
                   ObjectJson("Wall", "[0, 0, 0]", kBox, R"(, "layer": 3)")}));
    s.physics.IgnoreLayerCollision(8, 3);
    s.Get<Rigidbody>("Ghost").SetVelocity({0, 0, 5});
    // The ghost has 3 units to go at speed 5, which takes 0.6 seconds, or 30 steps of 0.02.
    s.Step(30);  // now inside the wall
    EXPECT_EQ(s.Calls(), std::vector<std::string>{});
    EXPECT_NEAR(s.Position("Ghost").z, 0, 0.1f);
    // The two already overlap when the pair is allowed again, and the collision must still be
    // reported as an enter, once.
    s.physics.IgnoreLayerCollision(8, 3, false);
    s.Step(2);
    EXPECT_EQ(s.Calls(), std::vector<std::string>{"Ghost.OnCollisionEnter(Wall)"});
}

}  // namespace
