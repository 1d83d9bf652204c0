#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSetup.h"
#include "engine/packages/FreeLookCam.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/setup/Setup.h"

using namespace engine;

namespace {

// A shape at the origin facing +Z with its pivot 1 up; the rig follows it at once, 10 back and
// 2 up (the point looked at 3 over the street). The street's top is at y = 0; a wall may stand
// behind with its near face at z = -4.5, and a tree's crown, drawn only, may hang in the view.
const char* kStreet = R"({"objects": [
  {"name": "Shape", "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 2, 4], "center": [0, 1, 0]}}],
   "children": [{"name": "Pivot", "position": [0, 1, 0]}]},
  {"name": "Rig", "components": [
    {"type": "FreeLookCam", "fields": {"target": "Shape/Pivot", "moveSpeed": 0,
      "distance": 10, "height": 2, "tiltMin": 30, "collisionRadius": 0.3}}]},
  {"name": "Ground", "position": [0, -0.5, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
  {"name": "Wall", "active": false, "position": [0, 5, -5], "components": [
    {"type": "BoxCollider", "fields": {"size": [20, 10, 1]}}]},
  {"name": "Tree", "active": false, "position": [0, 0, -6], "components": [
    {"type": "BoxCollider", "fields": {"size": [0.4, 3, 0.4], "center": [0, 1.5, 0]}}],
   "children": [{"name": "Crown", "position": [0, 4.5, 0], "scale": [3, 3, 3], "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "sphere"}}]}]}
]})";

TEST(FreeLookCam, StandsBeforeWallsTheStreetAndWhatTheSceneryDraws) {
    struct Case {
        const char* what;
        const char* blocker;  // switched on; empty: none
        float lookUp;         // the tilt axis held for a second: +1 tilts up from below
        float farthestZ;      // the camera stays at or in front of this
        float lowestY;        // and at or above this
    };
    const Case cases[] = {
        // Tilted 10 down onto the shape from 10 back: z = -9.85, y = 4.7.
        {"in the open", "", 0, -9.9f, 4.6f},
        {"a wall behind", "Wall", 0, -4.5f, 3},
        {"a tree's crown behind", "Tree", 0, -4.5f, 3},
        // 30 up from below: 5 under the point looked at, 2 under the street.
        {"looking up from below", "", 1, -9.9f, 0.25f},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld s(RegisterEngineClasses);
        InstallPhysics(*s.world);
        InstallInput(*s.world);
        s.Load(kStreet);
        if (*c.blocker) s.Find(c.blocker).SetActive(true);
        s.world->Get<Input>().SetVirtualAxis("Vertical2", c.lookUp);
        s.Step(50);
        const Vec3 at = s.Find("Rig").transform().position();
        EXPECT_GE(at.z, c.farthestZ) << c.what;
        EXPECT_GE(at.y, c.lowestY) << c.what;
        EXPECT_LT(at.z, -2) << c.what << ": still behind the shape";
        // Still looking at the point over the pivot.
        const Vec3 towards = glm::normalize(Vec3(0, 3, 0) - at);
        EXPECT_GT(glm::dot(s.Find("Rig").transform().forward(), towards), 0.999f) << c.what;
    }
}

}  // namespace
