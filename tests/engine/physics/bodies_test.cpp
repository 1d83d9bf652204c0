/*
 * Checks how rigid bodies and colliders behave when driven through their components: forces,
 * kinematic release, gravity, drag, sleep, teleporting, scaled bounds, shared shapes and meshes.
 * Each test writes a scene as JSON, loads it into a PhysicsScene, acts on the components, steps
 * and compares positions, velocities or ray hits with values worked out by hand. The arithmetic
 * rests on the 0.02 s frame, so 50 steps make one second. Parameterised suites hold their cases in
 * small structs, with the expected result beside the input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "PhysicsScene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using namespace physics_test;

namespace {

// `bodyFields` replaces the default fields as a whole, so a caller that adds a mass must repeat
// `"useGravity": false` or the crate will fall.
std::string FloatingCrate(const std::string& bodyFields = R"("useGravity": false)") {
    return SceneJson(
        {ObjectJson("Crate", "[0, 0, 0]",
                    R"({"type": "Rigidbody", "fields": {)" + bodyFields + "}}, " + kBox)});
}

struct ForceCase {
    ForceMode mode;
    float linear;   // speed after one step from (10, 0, 0) on a body of mass 2
    float angular;  // spin after one step from a torque of (0, 1, 0) on the same unit cube
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const ForceCase& c, std::ostream* os) {
    switch (c.mode) {
        case ForceMode::Force:
            *os << "Force";
            break;
        case ForceMode::Impulse:
            *os << "Impulse";
            break;
        case ForceMode::VelocityChange:
            *os << "VelocityChange";
            break;
        case ForceMode::Acceleration:
            *os << "Acceleration";
            break;
    }
}

class ForceModes : public testing::TestWithParam<ForceCase> {};

// With mass 2 and a step of 0.02 s, a push of 10 gives 10 * 0.02 / 2 = 0.1 as a force, 10 * 0.02 =
// 0.2 as an acceleration, 10 / 2 = 5 as an impulse and 10 as a velocity change. Spin works the
// same way with the inertia in place of the mass: a torque of 1 gives 1 * 0.02 * 3 = 0.06 as a
// force and 3 as an impulse.
TEST_P(ForceModes, EachModeGivesItsChangeOfVelocity) {
    const ForceCase& c = GetParam();
    PhysicsScene s(FloatingCrate(R"("useGravity": false, "mass": 2)"));
    auto& crate = s.Get<Rigidbody>("Crate");
    s.Step();
    crate.AddForce({10, 0, 0}, c.mode);
    crate.AddTorque({0, 1, 0}, c.mode);
    s.Step();
    // The tolerance is a share of the expected value, because the cases range from 0.02 to 10 and
    // one fixed margin would be too loose for the small ones or too tight for the large.
    EXPECT_NEAR(crate.velocity().x, c.linear, c.linear * 1e-3f);
    EXPECT_NEAR(crate.angularVelocity().y, c.angular, c.angular * 1e-2f);  // angular drag 0.05
    EXPECT_NEAR(crate.velocity().y, 0, 1e-6f);
}

// The cube's inertia about Y is m (1 + 1) / 12 = 1/3.
INSTANTIATE_TEST_SUITE_P(Bodies, ForceModes,
                         testing::Values(ForceCase{ForceMode::Force, 0.1f, 0.06f},
                                         ForceCase{ForceMode::Acceleration, 0.2f, 0.02f},
                                         ForceCase{ForceMode::Impulse, 5, 3},
                                         ForceCase{ForceMode::VelocityChange, 10, 1}));

struct KinematicCase {
    // Also becomes the suffix of the test's name, so GoogleTest needs it to be unique among the
    // cases and free of spaces and punctuation.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*act)(Rigidbody&);
    float speed;  // along the prop's forward (+X) after one step
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const KinematicCase& c, std::ostream* os) {
    *os << c.name;
}

class KinematicPush : public testing::TestWithParam<KinematicCase> {};

// The 90 degree turn about Y carries the local +Z axis onto world +X, so a relative push along Z
// has to show up in x and leave z at zero. This tells a relative force from a world one.
TEST_P(KinematicPush, AForceOnAKinematicBodyIsDroppedAndAReleasedOneMovesAlongItsForward) {
    PhysicsScene s(SceneJson({ObjectJson(
        "Prop", "[0, 0, 0]",
        R"({"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}, )" +
            std::string(kBox),
        R"(, "rotation": [0, 90, 0])")}));
    auto& prop = s.Get<Rigidbody>("Prop");
    s.Step();
    GetParam().act(prop);
    s.Step(10);
    EXPECT_NEAR(prop.velocity().x, GetParam().speed, 1e-3f);
    EXPECT_NEAR(prop.velocity().z, 0, 1e-4f);
    // Ten steps last 0.2 s, so a speed of 0.5 covers about 0.1. The cases that expect speed 0 must
    // also stay at the origin.
    EXPECT_NEAR(s.Position("Prop").x, GetParam().speed * 0.2f, 0.02f);
}

// The three cases differ in the order of push and release. A push of 25 over one 0.02 s step gives
// 25 * 0.02 = 0.5 on a body of mass 1, and this is expected just when the release comes first. A
// push made while the body is kinematic must not be stored and applied on release.
INSTANTIATE_TEST_SUITE_P(Bodies, KinematicPush,
                         testing::Values(KinematicCase{"PushedWhileKinematic",
                                                       [](Rigidbody& b) {
                                                           b.AddRelativeForce({0, 0, 25});
                                                       },
                                                       0},
                                         KinematicCase{"PushedThenReleased",
                                                       [](Rigidbody& b) {
                                                           b.AddRelativeForce({0, 0, 25});
                                                           b.SetIsKinematic(false);
                                                       },
                                                       0},
                                         KinematicCase{"ReleasedThenPushed",
                                                       [](Rigidbody& b) {
                                                           b.SetIsKinematic(false);
                                                           b.AddRelativeForce({0, 0, 25});
                                                       },
                                                       0.5f}),
                         [](const testing::TestParamInfo<KinematicCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Bodies, AReleasedKinematicBodyStartsWhereTheSceneHoldsItWithNoVelocity) {
    PhysicsScene s(SceneJson({ObjectJson(
        "Lift", "[0, 0, 0]",
        std::string(R"({"type": "Rigidbody", "fields": {"isKinematic": true}}, )") + kBox +
            R"(, {"type": "Mover", "fields": {"speed": 5, "byTransform": true}})")}));
    // The Mover sets the transform by 0.1 a step, so after ten steps the lift stands at z = 1,
    // having moved at 5 units per second.
    s.Step(10);
    // The Mover has to stop first, or it would go on setting the transform after the release and
    // hide what the body does by itself.
    s.Get<Mover>("Lift").SetEnabled(false);
    // A jump sideways just before the release: the body must start from x = 3, where the transform
    // is now, and not from where the last step left it.
    s.Find("Lift").transform().SetPosition({3, 0, 1});
    auto& lift = s.Get<Rigidbody>("Lift");
    lift.SetIsKinematic(false);
    s.Step();
    // Neither the earlier 5 units per second along Z nor the jump of 3 along X may turn into
    // velocity.
    EXPECT_NEAR(lift.velocity().z, 0, 1e-4f);
    EXPECT_NEAR(s.Position("Lift").x, 3, 1e-4f);
    EXPECT_LT(s.Position("Lift").y, 0);  // gravity has it now
}

// Four bodies stand 5 apart along X so that they cannot touch, and each differs from the others in
// one setting. After one second the free one falls at 9.81, while the one frozen in Y and the one
// without gravity are still at height 10.
TEST(Bodies, GravityFreezingAndDragShapeTheMotion) {
    PhysicsScene s(SceneJson(
        {ObjectJson("Free", "[0, 10, 0]", std::string(R"({"type": "Rigidbody"}, )") + kBox),
         ObjectJson(
             "Held", "[5, 10, 0]",
             std::string(R"({"type": "Rigidbody", "fields": {"freezePositionY": true}}, )") + kBox),
         ObjectJson("Floating", "[10, 10, 0]", std::string(kFloatingBody) + ", " + kBox),
         ObjectJson(
             "Braked", "[15, 10, 0]",
             std::string(R"({"type": "Rigidbody", "fields": {"useGravity": false, "drag": 1}}, )") +
                 kBox)}));
    s.Get<Rigidbody>("Braked").SetVelocity({10, 0, 0});
    s.Step(50);
    EXPECT_NEAR(s.Get<Rigidbody>("Free").velocity().y, -9.81f, 0.01f);
    EXPECT_NEAR(s.Position("Held").y, 10, 1e-4f);
    EXPECT_NEAR(s.Position("Floating").y, 10, 1e-4f);
    // 1 / (1 + drag * dt) per step, for one second.
    EXPECT_NEAR(s.Get<Rigidbody>("Braked").velocity().x, 10 * std::pow(1 / 1.02f, 50.0f), 0.01f);

    // This body has hung still for a second, so switching gravity on must also set it moving. One
    // more second from rest gives the same 9.81 as the free body reached.
    s.Get<Rigidbody>("Floating").SetUseGravity(true);
    s.Step(50);
    EXPECT_NEAR(s.Get<Rigidbody>("Floating").velocity().y, -9.81f, 0.01f);
}

TEST(Bodies, ABodyAddedAtRunTimeTakesOverItsObjectsStaticCollider) {
    PhysicsScene s(SceneJson({ObjectJson("Piece", "[0, 0, 5]", kBox)}));
    RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // A collider without a Rigidbody is hit all the same, but the hit carries no body.
    EXPECT_EQ(hit.rigidbody, nullptr);

    auto& body = s.Find("Piece").AddComponent<Rigidbody>();
    body.AddForce({0, 20, 0}, ForceMode::Impulse);
    // No step lies between adding the body and these checks: the collider and the ray query must
    // both know the new body at once.
    EXPECT_EQ(s.Get<BoxCollider>("Piece").attachedRigidbody(), &body);
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.rigidbody, &body);
    s.Step(10);
    // An impulse of 20 on mass 1 gives a speed of 20, so 0.2 s lifts the piece by 4, less about
    // 0.2 lost to gravity.
    EXPECT_GT(s.Position("Piece").y, 3);

    // `body` refers to the destroyed component from here on and must not be used again. The step
    // that follows lets the removal take effect before the resting height is read.
    s.t.world->Destroy(body);
    s.Step();
    const float y = s.Position("Piece").y;
    s.Step(10);
    // Compared exactly, because nothing should write the position of a static object; even a tiny
    // drift would mean it is still simulated.
    EXPECT_EQ(s.Position("Piece").y, y);  // static again
    EXPECT_EQ(s.Get<BoxCollider>("Piece").attachedRigidbody(), nullptr);
}

TEST(Bodies, RestingBodiesLeaveTheSimulationAndAPushBringsThemBack) {
    std::vector<std::string> objects{kGround};
    for (int i = 0; i < 5; ++i) {
        // The crates start 0.1 above their resting height of 0.5, so they really land before they
        // sleep. Spacing of 3 leaves 2 between neighbours, which keeps them from waking one
        // another.
        objects.push_back(ObjectJson("Crate" + std::to_string(i),
                                     "[" + std::to_string(3 * i) + ", 0.6, 0]",
                                     std::string(R"({"type": "Rigidbody"}, )") + kBox));
    }
    PhysicsScene s(SceneJson(objects));
    // Five seconds, enough for the short drop, the settling and the wait before a body falls
    // asleep.
    s.Step(250);
    EXPECT_EQ(s.physics.simulatedBodyCount(), 0u);
    auto& crate = s.Get<Rigidbody>("Crate2");
    EXPECT_TRUE(crate.IsSleeping());

    crate.AddForce({0, 0, 5}, ForceMode::VelocityChange);
    // Waking happens in AddForce itself, before any step, and the count of 1 shows that the other
    // four crates stay asleep.
    EXPECT_FALSE(crate.IsSleeping());
    EXPECT_EQ(s.physics.simulatedBodyCount(), 1u);
    s.Step(10);
    // At 5 units per second the crate would cover 1 in 0.2 s without friction; the bound of 0.5
    // leaves room for the ground slowing it.
    EXPECT_GT(s.Position("Crate2").z, 0.5f);
    EXPECT_NEAR(s.Position("Crate2").y, 0.5f, 0.05f);  // slid on the ground, did not sink
}

TEST(Bodies, ABodyTeleportedByItsTransformWakesAndKeepsItsVelocity) {
    PhysicsScene s(FloatingCrate());
    auto& crate = s.Get<Rigidbody>("Crate");
    crate.SetVelocity({1, 0, 0});
    s.Step();
    // The new position also sets x back to 0. One further step at speed 1 then gives x = 0.02,
    // where a body that ignored the teleport would be at 0.04 with y still 0.
    s.Find("Crate").transform().SetPosition({0, 5, 0});
    s.Step();
    EXPECT_NEAR(s.Position("Crate").y, 5, 1e-4f);
    EXPECT_NEAR(s.Position("Crate").x, 0.02f, 1e-4f);
    EXPECT_NEAR(crate.velocity().x, 1, 1e-4f);
}

struct BoundsCase {
    const char* name;
    std::string collider;
    const char* scale;
    // Full world-space extent after scaling, not half extents.
    Vec3 size;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaledBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(ScaledBounds, CollidersScaleWithTheirTransform) {
    const BoundsCase& c = GetParam();
    PhysicsScene s(SceneJson(
        {ObjectJson("Thing", "[1, 2, 3]", c.collider, std::string(R"(, "scale": )") + c.scale)}));
    // Looks the collider up by its base class, so one test body serves every kind of collider. The
    // bounds are read before any step, so they must be right as soon as the scene is loaded.
    const Bounds b = s.Find("Thing").GetComponent<Collider>()->bounds();
    EXPECT_NEAR(glm::distance(b.center, Vec3(1, 2, 3)), 0, 1e-3f);
    // Bullet's boxes around hulls include their collision margin.
    EXPECT_NEAR(b.size.x, c.size.x, 0.05f);
    EXPECT_NEAR(b.size.y, c.size.y, 0.05f);
    EXPECT_NEAR(b.size.z, c.size.z, 0.05f);
}

// A box scales per axis: [1, 2, 3] by [2, 1, 1] gives [2, 2, 3]. A sphere stays round and takes
// the largest scale, so [1, 3, 1] gives a diameter of 3 on all axes. The capsule lies along Z and
// is stretched in length from 2 to 4, while its width stays 1. The plane is flat, so its height is
// 0 but for the margin.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ScaledBounds,
    testing::Values(
        BoundsCase{"Box",
                   R"({"type": "BoxCollider", "fields": {"size": [1, 2, 3]}})",
                   "[2, 1, 1]",
                   {2, 2, 3}},
        BoundsCase{"Sphere", R"({"type": "SphereCollider"})", "[1, 3, 1]", {3, 3, 3}},
        BoundsCase{"CapsuleAlongZ",
                   R"({"type": "CapsuleCollider", "fields": {"direction": 2}})",
                   "[1, 1, 2]",
                   {1, 1, 4}},
        BoundsCase{"ConvexCylinder",
                   R"({"type": "MeshCollider", "fields": {"mesh": "cylinder", "convex": true}})",
                   "[1, 1, 1]",
                   {1, 2, 1}},
        BoundsCase{"Plane",
                   R"({"type": "MeshCollider", "fields": {"mesh": "plane"}})",
                   "[2, 1, 1]",
                   {20, 0, 10}}),
    [](const testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

// The body turns about its collider's centre; the scene sees the object it belongs to.
TEST(Bodies, ABodyWithAnOffCentreColliderLandsWithItsObjectBelowTheCollider) {
    // The box centre sits 1 above the object. On the ground that centre rests at 0.5, which puts
    // the object itself at 0.5 - 1 = -0.5, below the surface. Two seconds are ample for the fall
    // of 2.5.
    PhysicsScene s(SceneJson(
        {kGround, ObjectJson("Crate", "[0, 2, 0]",
                             R"({"type": "Rigidbody"}, {"type": "BoxCollider", "fields": )"
                             R"({"center": [0, 1, 0]}})")}));
    s.Step(100);
    EXPECT_NEAR(s.Position("Crate").y, -0.5f, 0.02f);
    EXPECT_NEAR(s.Get<BoxCollider>("Crate").bounds().center.y, 0.5f, 0.02f);
}

// Colliders of one kind and size share their shape; each keeps its own size and axis.
TEST(Bodies, CollidersOfOneSizeKeepTheirOwnShapeWhenOneChanges) {
    auto capsule = [](int direction) {
        return R"({"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 3, "direction": )" +
               std::to_string(direction) + "}}";
    };
    const std::string box = R"({"type": "BoxCollider", "fields": {"size": [1, 2, 3]}})";
    // A and B have equal boxes but differ in having a body, so sharing is tried across a static
    // object and a kinematic one. The three capsules share radius and height and differ in axis
    // alone.
    PhysicsScene s(SceneJson({ObjectJson("A", "[0, 0, 0]", box),
                              ObjectJson("B", "[10, 0, 0]",
                                         std::string(R"({"type": "Rigidbody", "fields": )"
                                                     R"({"isKinematic": true}}, )") +
                                             box),
                              ObjectJson("AlongX", "[20, 0, 0]", capsule(0)),
                              ObjectJson("AlongY", "[30, 0, 0]", capsule(1)),
                              ObjectJson("AlongZ", "[40, 0, 0]", capsule(2))}));
    s.Step();
    auto size = [&](const std::string& name) {
        return s.Find(name).GetComponent<Collider>()->bounds().size;
    };
    const Vec3 sizes[] = {size("AlongX"), size("AlongY"), size("AlongZ")};
    for (int axis = 0; axis < 3; ++axis) {
        // A capsule of height 3 and radius 0.5 measures 3 along its own axis and 1 across, so just
        // the entry where `axis` equals `i` is 3. A shape shared without regard to direction would
        // fail here.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(sizes[axis][i], axis == i ? 3 : 1, 0.05f)
                << "capsule " << axis << ", " << i;
    }

    // Resizing A must give it a shape of its own; if it changed the shared one, B would grow as
    // well.
    s.Get<BoxCollider>("A").SetSize({4, 4, 4});
    s.Step();
    EXPECT_NEAR(size("A").x, 4, 0.05f);
    EXPECT_NEAR(size("B").x, 1, 0.05f);
    EXPECT_NEAR(size("B").z, 3, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({10, 0, -10}, {0, 0, 1}, hit));
    // Rays test the collision shape itself and not just the reported bounds. B still has a depth
    // of 3, so its front is at z = -1.5, 8.5 from the start; A is now 4 deep, with its front at
    // -2, at a distance of 8.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    ASSERT_TRUE(s.physics.Raycast({0, 0, -10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8, 1e-3f);
}

TEST(Bodies, MeshCollidersHoldBodiesUpAndCanBeRegistered) {
    PhysicsScene s(SceneJson(
        {ObjectJson("Floor", "[0, 0, 0]",
                    R"({"type": "MeshCollider", "fields": {"mesh": "plane"}})"),
         ObjectJson("Ball", "[0, 2, 0]", std::string(R"({"type": "Rigidbody"}, )") + kBall),
         ObjectJson("Ramp", "[0, 0, 20]",
                    R"({"type": "MeshCollider", "fields": {"mesh": "ramp"}})")}));
    RaycastHit hit;
    // An unknown mesh name leaves the ramp with nothing to hit and logs a warning, but the scene
    // still loads.
    EXPECT_FALSE(s.physics.Raycast({0, 5, 20}, {0, -1, 0}, hit));
    EXPECT_TRUE(s.t.log.Contains("Ramp/MeshCollider: unknown mesh \"ramp\"", LogLevel::Warning));

    // A triangle standing across the Z axis, registered after the collider asked for it.
    EXPECT_TRUE(s.physics.RegisterMesh("ramp", {{-5, 0, 0}, {5, 0, 0}, {0, 5, 0}}, {0, 1, 2}));
    // Runs before any step, so registering the mesh must give the waiting collider its shape at
    // once. The ray at y = 1 passes above the floor and below the ball, whose lowest point is
    // still at 1.5, and meets the triangle at z = 20.
    ASSERT_TRUE(s.physics.Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 20, 1e-3f);
    EXPECT_EQ(hit.collider, &s.Get<MeshCollider>("Ramp"));

    EXPECT_FALSE(s.physics.RegisterMesh("broken", {{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}));
    EXPECT_TRUE(s.t.log.Contains("RegisterMesh \"broken\": index 2 outside the 2 vertices",
                                 LogLevel::Error));
    // Two indices do not make a whole triangle, so the mesh is refused although both indices are
    // in range.
    EXPECT_FALSE(s.physics.RegisterMesh("odd", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1}));

    // The ball can fall now that the rays are done. It comes to rest with its centre one radius,
    // 0.5, above the plane.
    s.Step(100);
    EXPECT_NEAR(s.Position("Ball").y, 0.5f, 0.05f);
}

}  // namespace
