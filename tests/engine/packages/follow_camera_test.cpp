#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "engine/packages/FollowCamera.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/setup/Setup.h"

using namespace engine;

namespace {

// The robot at the origin facing +Z, with a body collider of its own (z -1..1); the camera
// follows its head, just in front of the body, 10 units behind at the head's height, so the
// view runs along -Z through the robot's own body to z = -8.5. A wall crosses that line with its
// near face at z = -4.5, on layer 8; a pillar stands well off to the side; the street's ground
// lies below everything.
const char* kStreet = R"({"objects": [
  {"name": "Robot", "position": [0, 0, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 4, 2]}}],
   "children": [{"name": "Head", "position": [0, 1.5, 1.5]}]},
  {"name": "Camera", "position": [0, 0, -10], "components": [
    {"type": "FollowCamera", "fields": {"target": "Robot/Head", "distance": 10, "height": 0,
      "collisionRadius": 0.5, "returnSpeed": 10}}]},
  {"name": "Wall", "position": [0, 1.5, -5], "layer": 8, "components": [
    {"type": "BoxCollider", "fields": {"size": [20, 20, 1]}}]},
  {"name": "Pillar", "position": [3, 1.5, -7], "components": [
    {"type": "BoxCollider", "fields": {"size": [1, 20, 1]}}]},
  {"name": "Ground", "position": [0, -1.5, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]}
]})";

struct Street : testing_support::TestWorld {
    Street() : TestWorld(RegisterEngineClasses) {
        InstallPhysics(*world);
        Load(kStreet);
    }
    FollowCamera& camera() { return *Find("Camera").GetComponent<FollowCamera>(); }
    Vec3 CameraAt() { return Find("Camera").transform().position(); }
};

TEST(FollowCamera, StopsJustBeforeTheFirstWallOnItsLayersAndSeesItsTarget) {
    struct Case {
        const char* what;
        int mask;
        float z;  // where the camera ends up
    };
    const Case cases[] = {
        {"wall on the mask", 1 << 8, -4.0f},  // 0.5 before the face at -4.5
        {"every layer", ~(1 << 2), -4.0f},
        // The robot's body is on layer 0 but its own; the pillar is beside the view.
        {"wall off the mask", 1 << 0, -8.5f},
        {"no check", 0, -8.5f},
    };
    for (const Case& c : cases) {
        Street s;
        s.camera().collisionMask = c.mask;
        s.Step(1);
        const Vec3 at = s.CameraAt();
        EXPECT_NEAR(at.z, c.z, 1e-3f) << c.what;
        EXPECT_NEAR(at.x, 0, 1e-4f) << c.what;
        EXPECT_NEAR(at.y, 1.5f, 1e-4f) << c.what;
        // Still looking at the head.
        const Vec3 forward = s.Find("Camera").transform().forward();
        EXPECT_NEAR(forward.z, 1, 1e-4f) << c.what;
    }
}

TEST(FollowCamera, AWallNearTheSideOfTheViewCountsThroughTheRadius) {
    Street s;
    s.camera().collisionMask = 1 << 0;
    // The pillar's left face at x = 2.5; with the view 0.4 from it the camera's tube touches.
    s.Find("Pillar").transform().SetPosition(Vec3(0.9f, 1.5f, -7));
    s.Step(1);
    EXPECT_NEAR(s.CameraAt().z, -6.0f, 1e-3f);  // the pillar's near face at -6.5, less 0.5
}

TEST(FollowCamera, GoesBackOutAtItsReturnSpeedOnceTheWallIsGone) {
    Street s;
    s.camera().collisionMask = 1 << 8;
    s.Step(1);
    ASSERT_NEAR(s.CameraAt().z, -4.0f, 1e-3f);
    s.Find("Wall").SetActive(false);
    // 10 units a second at 0.02 s a frame: 0.2 a frame, out to -8.5 after 23 frames.
    const std::pair<int, float> rows[] = {
        {1, -4.2f}, {5, -5.2f}, {16, -8.4f}, {1, -8.5f}, {10, -8.5f}};
    for (auto [frames, z] : rows) {
        s.Step(frames);
        EXPECT_NEAR(s.CameraAt().z, z, 1e-3f) << "after " << frames << " more";
    }
    // The wall back: pulled in at once, no easing inwards.
    s.Find("Wall").SetActive(true);
    s.Step(1);
    EXPECT_NEAR(s.CameraAt().z, -4.0f, 1e-3f);
}

TEST(FollowCamera, SwitchingTargetPlacesAtOnceBehindTheNewOneWithHeadingOffset) {
    Street s;
    s.camera().collisionMask = ~(1 << 2);
    s.Step(1);
    s.Find("Wall").SetActive(false);
    // The robot's centre, inside its own body, with the heading offset turning the view to
    // look along +X from -X; the wall, switched off, no longer counts.
    s.camera().headingOffset = 90;
    s.camera().SwitchTarget(&s.Find("Robot").transform(), 6, 2);
    const Vec3 at = s.CameraAt();
    EXPECT_NEAR(at.x, -6, 1e-3f);
    EXPECT_NEAR(at.y, 2, 1e-3f);
    EXPECT_NEAR(at.z, 0, 1e-3f);
}

}  // namespace
