/*
 * Loads scenes from JSON text and checks what the physics components make of their fields: values
 * given, values left out, and values that are wrong. Constructing a PhysicsScene does the loading,
 * so getters can be read straight after it and a refused scene shows up as an exception from the
 * constructor. Bad data takes one of two paths: some values only log a warning and the scene goes
 * on running, while numbers past the bound stop the load with a LoadError. The last two tests step
 * the simulation to see that layer pairs and friction from the scene change how bodies move.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "PhysicsScene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using namespace physics_test;

namespace {

TEST(SceneData, EveryFieldIsReadByItsName) {
    // The numbers differ from the defaults checked in the next test, such as mass 3 against 1 or
    // direction 0 against 1, so a field that was not read would show.
    PhysicsScene s(SceneJson({ObjectJson("Thing", "[0, 0, 0]", R"(
        {"type": "Rigidbody", "fields": {"mass": 3, "drag": 0.5, "angularDrag": 0.2, "useGravity": false,
          "isKinematic": true, "freezePositionX": true, "freezePositionY": false, "freezePositionZ": true,
          "freezeRotationX": false, "freezeRotationY": true, "freezeRotationZ": false}},
        {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [1, 2, 3], "size": [4, 5, 6]}},
        {"type": "SphereCollider", "fields": {"center": [0, 1, 0], "radius": 2}},
        {"type": "CapsuleCollider", "fields": {"center": [0, 0, 1], "radius": 0.25, "height": 3, "direction": 0}},
        {"type": "MeshCollider", "fields": {"mesh": "box", "convex": true}})")}));
    const auto& body = s.Get<Rigidbody>("Thing");
    EXPECT_EQ(body.mass(), 3);
    EXPECT_EQ(body.drag(), 0.5f);
    EXPECT_EQ(body.angularDrag(), 0.2f);
    EXPECT_FALSE(body.useGravity());
    EXPECT_TRUE(body.isKinematic());
    // The position and rotation flags are opposites on each axis, so mixing up the two groups
    // would be noticed.
    EXPECT_EQ(body.freezePosition(), glm::bvec3(true, false, true));
    EXPECT_EQ(body.freezeRotation(), glm::bvec3(false, true, false));
    const auto& box = s.Get<BoxCollider>("Thing");
    EXPECT_TRUE(box.isTrigger());
    EXPECT_EQ(box.center(), Vec3(1, 2, 3));
    EXPECT_EQ(box.size(), Vec3(4, 5, 6));
    EXPECT_EQ(s.Get<SphereCollider>("Thing").radius(), 2);
    const auto& capsule = s.Get<CapsuleCollider>("Thing");
    EXPECT_EQ(capsule.center(), Vec3(0, 0, 1));
    EXPECT_EQ(capsule.radius(), 0.25f);
    EXPECT_EQ(capsule.height(), 3);
    EXPECT_EQ(capsule.direction(), 0);
    EXPECT_EQ(s.Get<MeshCollider>("Thing").mesh(), "box");
    EXPECT_TRUE(s.Get<MeshCollider>("Thing").convex());
    // All four colliders on the one object count, the trigger included; the body does not.
    EXPECT_EQ(s.physics.colliderCount(), 4u);
}

TEST(SceneData, DefaultsMatchTheEditors) {
    // The components have no "fields" at all, so what is read back comes from the defaults alone.
    PhysicsScene s(SceneJson(
        {ObjectJson("Thing", "[0, 0, 0]",
                    R"({"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "SphereCollider"},
                                    {"type": "CapsuleCollider"})")}));
    const auto& body = s.Get<Rigidbody>("Thing");
    EXPECT_EQ(body.mass(), 1);
    EXPECT_EQ(body.drag(), 0);
    EXPECT_EQ(body.angularDrag(), 0.05f);
    EXPECT_TRUE(body.useGravity());
    EXPECT_FALSE(body.isKinematic());
    EXPECT_EQ(s.Get<BoxCollider>("Thing").size(), Vec3(1));
    EXPECT_EQ(s.Get<SphereCollider>("Thing").radius(), 0.5f);
    EXPECT_EQ(s.Get<CapsuleCollider>("Thing").height(), 2);
    EXPECT_EQ(s.Get<CapsuleCollider>("Thing").direction(), 1);
    EXPECT_EQ(s.physics.gravity(), Vec3(0, -9.81f, 0));
}

// `components` is JSON text put into the object as it stands, so it can hold several components
// separated by commas. `message` is the warning expected after the object's path.
struct BadCase {
    const char* name;
    const char* components;
    const char* message;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadData : public testing::TestWithParam<BadCase> {};

TEST_P(BadData, IsReportedWithTheObjectAndRepairedOrLeftOut) {
    // The bad object sits below a parent so that the warning has to give the whole path,
    // "Holder/Bad/", and not just the object's name.
    PhysicsScene s(SceneJson({ObjectJson(
        "Holder", "[0, 0, 0]", "",
        R"(, "children": [)" + ObjectJson("Bad", "[0, 0, 0]", GetParam().components) + "]")}));
    // Stepping shows that the scene was loaded and still simulates in spite of the bad value.
    s.Step(3);
    EXPECT_TRUE(
        s.t.log.Contains(std::string("Holder/Bad/") + GetParam().message, LogLevel::Warning))
        << (s.t.log.Lines().empty() ? "no log" : s.t.log.Lines().back().text);
}

// The concave case needs both components: the warning is about a non-convex mesh together with a
// dynamic body, so the mesh alone would not bring it up.
INSTANTIATE_TEST_SUITE_P(
    SceneData, BadData,
    testing::Values(
        BadCase{"CapsuleDirection", R"({"type": "CapsuleCollider", "fields": {"direction": 7}})",
                "CapsuleCollider: direction 7 is not 0, 1 or 2"},
        BadCase{"UnknownMesh", R"({"type": "MeshCollider", "fields": {"mesh": "teapot"}})",
                "MeshCollider: unknown mesh \"teapot\""},
        BadCase{"ConcaveMeshOnADynamicBody",
                R"({"type": "Rigidbody"}, {"type": "MeshCollider", "fields": {"mesh": "sphere"}})",
                "MeshCollider: a non-convex mesh on a dynamic body; its convex hull is used"},
        BadCase{"NegativeSize", R"({"type": "BoxCollider", "fields": {"size": [-1, 1, 1]}})",
                "BoxCollider: size has a negative component"},
        BadCase{"NoMass", R"({"type": "Rigidbody", "fields": {"mass": 0}})",
                "Rigidbody: mass must be above 0"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// One bound for a body's numbers: the edge loads, past it (or NaN-like huge values) the load
// stops with the file, line and path, as for positions.
TEST(SceneData, BodyNumbersPastTheirBoundAreRefusedWithFileLineAndPath) {
    struct Row {
        const char* component;
        const char* field;
        // Rows that must fail start the value with a newline. That moves it to the second line of
        // the scene text, which is what the ":2:" expected in the error checks.
        const char* value;
        bool loads;
    };
    // The bound itself is allowed on both sides: 1000000 and -1000000 load, while 1000000.5 is
    // refused. A float still holds that half exactly at this size, so the row tests the edge and
    // not rounding.
    const Row rows[] = {
        {"BoxCollider", "size", "\n[1, 1, 9.2e18]", false},
        {"BoxCollider", "center", "\n[0, -2.1e9, 0]", false},
        {"BoxCollider", "size", "[1000000, 1, -1000000]", true},
        {"SphereCollider", "center", "\n[0, 0, 1000000.5]", false},
        {"SphereCollider", "radius", "\n 3e9", false},
        {"CapsuleCollider", "height", "\n 1.5e6", false},
        {"CapsuleCollider", "radius", "1000000", true},
        {"Rigidbody", "mass", "\n 1e7", false},
        {"Rigidbody", "mass", "1000000", true},
        {"Rigidbody", "drag", "\n 2.1e9", false},
        {"Rigidbody", "angularDrag", "\n -2e6", false},
    };
    for (const Row& row : rows) {
        // For the drag row this gives {"type": "Rigidbody", "fields": {"drag": 2.1e9}}, with the
        // newline before the number.
        const std::string components = std::string(R"({"type": ")") + row.component +
                                       R"(", "fields": {")" + row.field + "\": " + row.value + "}}";
        const std::string scene = SceneJson(
            {ObjectJson("Holder", "[0, 0, 0]", "",
                        R"(, "children": [)" + ObjectJson("Bad", "[0, 0, 0]", components) + "]")});
        // Stays empty when the scene loads, which is how the rows at the bound are told from the
        // refused ones. Only LoadError is caught, so another exception would fail the test.
        std::string error;
        try {
            PhysicsScene s(scene);
        } catch (const LoadError& e) {
            error = e.what();
        }
        SCOPED_TRACE(std::string(row.component) + "." + row.field + " " + row.value);
        if (row.loads) {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_NE(error.find(":2: Holder/Bad: "), std::string::npos) << error;
        EXPECT_NE(error.find(std::string(row.field) + " must be within +-1000000"),
                  std::string::npos)
            << error;
    }
}

}  // namespace

// A shot fired from inside its shooter: the scene's layer pairs keep the two apart while the
// settings are on, and the pair collides again once they are switched off.
TEST(SceneData, LayerPairsFromTheScenePassThroughEachOther) {
    const std::string falling = R"({"type": "Rigidbody"}, {"type": "BoxCollider"})";
    // The floor's top is at y = 0.5 and it reaches 10 units each way, so the shot and the crate
    // both start above it. The crate comes to rest with its centre near y = 1. The shot, with
    // nothing to stop it, drops about 4.9 units in the 50 steps, from 2 to below -1.
    PhysicsScene s(
        SceneJson({ObjectJson("Layers", "[0, 0, 0]",
                              R"({"type": "LayerCollisions", "fields": {"ignore": [[9, 10]]}})"),
                   ObjectJson("Floor", "[0, 0, 0]", std::string(kKinematicBody) + ", " + kBox,
                              R"(, "layer": 9, "scale": [20, 1, 20])"),
                   ObjectJson("Shot", "[0, 2, 0]", falling, R"(, "layer": 10)"),
                   ObjectJson("Crate", "[4, 2, 0]", falling, R"(, "layer": 11)")}));
    // The scene names the pair as 9 and 10; asking the other way round must give the same answer.
    EXPECT_TRUE(s.physics.GetIgnoreLayerCollision(10, 9));
    s.Step(50);
    EXPECT_LT(s.Find("Shot").transform().position().y, -1) << "fell through the floor";
    EXPECT_GT(s.Find("Crate").transform().position().y, 0.5f) << "other layers still land";
    s.Find("Layers").SetActive(false);
    EXPECT_FALSE(s.physics.GetIgnoreLayerCollision(9, 10));
}

// A character's body of friction 0 slides on where a plain one is slowed to a stop.
TEST(SceneData, ABodyWithoutFrictionSlidesOn) {
    const std::string floor = std::string(kKinematicBody) + ", " + kBox;
    // The floor's top is at y = 0, so both boxes start resting on it. They are 10 units apart in z
    // and slide along x, so they cannot touch, and the floor is wide enough that neither reaches
    // its edge.
    PhysicsScene s(SceneJson(
        {ObjectJson("Floor", "[0, -0.5, 0]", floor, R"(, "scale": [200, 1, 200])"),
         ObjectJson("Ice", "[0, 0.5, 0]",
                    R"({"type": "Rigidbody", "fields": {"friction": 0}}, {"type": "BoxCollider"})"),
         ObjectJson("Plain", "[0, 0.5, 10]",
                    R"({"type": "Rigidbody"}, {"type": "BoxCollider"})")}));
    // Lets both boxes settle on the floor before they are pushed, so that the slide starts in
    // contact.
    s.Step(10);
    s.Get<Rigidbody>("Ice").SetVelocity({5, 0, 0});
    s.Get<Rigidbody>("Plain").SetVelocity({5, 0, 0});
    s.Step(50);
    EXPECT_GT(s.Get<Rigidbody>("Ice").velocity().x, 4.5f);
    EXPECT_LT(s.Get<Rigidbody>("Plain").velocity().x, 1);
}
