#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "engine/input/InputSetup.h"
#include "engine/packages/FlightMovement.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/physics/Rigidbody.h"
#include "engine/setup/Setup.h"

using namespace engine;

namespace {

// A flyer 40 units over the street, taken off (its gravity off), however it lay.
const char* kSky = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
  {"name": "Plane", "position": [0, 40, 0], "components": [
    {"type": "Rigidbody", "fields": {"mass": 1000, "isKinematic": false, "useGravity": false}},
    {"type": "BoxCollider", "fields": {"size": [6, 2, 5]}},
    {"type": "FlightMovement", "fields": {"speed": 20, "minThrottle": 0.4}}]}
]})";

TEST(FlightMovement, ComesLevelOnItsHeadingFromAnyWayUpAndFliesAlongIt) {
    struct Case {
        const char* what;
        Vec3 euler;  // degrees, each with a heading of 90 (+X)
    };
    const Case cases[] = {
        {"level", {0, 90, 0}},
        {"on its back", {0, 90, 180}},
        {"standing on its tail", {-90, 90, 0}},
        {"nose down and rolled", {40, 90, 30}},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld s(RegisterEngineClasses);
        InstallPhysics(*s.world);
        InstallInput(*s.world);
        s.Load(kSky);
        Transform& plane = s.Find("Plane").transform();
        plane.SetEulerAngles(c.euler);
        s.Step(50);  // a second at 0.02 s
        const Vec3 up = plane.rotation() * kUp;
        EXPECT_GT(up.y, 0.999f) << c.what;
        // Near its heading: levelling a pitched and rolled body turns it a little.
        const float heading = FlatHeading(plane.rotation()).value_or(-1);
        EXPECT_NEAR(heading, 90, 6) << c.what;
        // Flying on at its least throttle, 8 units a second, along that heading.
        const Vec3 velocity = s.Find("Plane").GetComponent<Rigidbody>()->velocity();
        EXPECT_NEAR(velocity.x, 8 * std::sin(glm::radians(heading)), 0.1f) << c.what;
        EXPECT_NEAR(velocity.z, 8 * std::cos(glm::radians(heading)), 0.1f) << c.what;
        EXPECT_NEAR(velocity.y, 0, 0.1f) << c.what;
    }
}

}  // namespace
