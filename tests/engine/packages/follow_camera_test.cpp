#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSetup.h"
#include "engine/packages/FollowCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSetup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/setup/Setup.h"

using namespace engine;

namespace {

// The robot at the origin facing +Z, with a body collider of its own (z -1..1); the camera
// follows its head, just in front of the body, 10 units behind at the head's height, so the
// view runs along -Z through the robot's own body to z = -8.5. A wall crosses that line with its
// near face at z = -4.5, on layer 8; a pillar stands well off to the side; the street's ground
// lies below everything. The view is held level here (no tilt, no rising over walls), so these
// cases see the pull-in alone.
const char* kStreet = R"({"objects": [
  {"name": "Robot", "position": [0, 0, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 4, 2]}}],
   "children": [{"name": "Head", "position": [0, 1.5, 1.5]}]},
  {"name": "Camera", "position": [0, 0, -10], "components": [
    {"type": "FollowCamera", "fields": {"target": "Robot/Head", "distance": 10, "height": 0,
      "collisionRadius": 0.5, "returnSpeed": 10,
      "minPitch": 0, "maxPitch": 0}}]},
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

// A box just over the head: the robot's own (a hat, its child) leaves the look point where it
// is; anyone else's (an awning) counts as ground over it and lifts the view above it.
TEST(FollowCamera, TheLookPointRisesOverGroundAboveItButNotOverTheTargetsOwnColliders) {
    struct Case {
        const char* what;
        bool own;
        float y;  // the camera's height, level with the look point
    };
    const Case cases[] = {
        {"the robot's hat", true, 1.5f},
        {"an awning", false, 3 + 0.5f + 0.01f},  // its top, the radius and a hair
    };
    for (const Case& c : cases) {
        Street s;
        s.camera().collisionMask = 1 << 0;
        GameObject& over =
            s.world->CreateObject("Over", c.own ? &s.Find("Robot").transform() : nullptr);
        over.transform().SetPosition({0, 2.5f, 1.5f});
        over.AddComponent<BoxCollider>().SetSize({1, 1, 1});
        s.Step(1);
        EXPECT_NEAR(s.CameraAt().y, c.y, 1e-3f) << c.what;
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

// A form facing +X (heading 90) with its camera point 5 above its root, followed from 10 back
// and 4 up, with nothing in the way.
const char* kOpen = R"({"objects": [
  {"name": "Form", "position": [20, 3, 0], "rotation": [0, 90, 0],
   "children": [{"name": "CameraTarget", "position": [0, 5, 0]}]},
  {"name": "Camera", "components": [
    {"type": "FollowCamera", "fields": {"target": "Form/CameraTarget", "distance": 10,
      "height": 4, "collisionMask": 0}}]}
]})";

struct Open : testing_support::TestWorld {
    Open() : TestWorld(RegisterEngineClasses) {
        InstallInput(*world);
        Load(kOpen);
    }
    Vec3 CameraAt() { return Find("Camera").transform().position(); }
};

TEST(FollowCamera, ATumblingFormKeepsTheViewBehindItsHeadingAndAboveIt) {
    struct Case {
        const char* what;
        Vec3 euler;  // of the form, degrees
    };
    const Case cases[] = {
        {"level", {0, 90, 0}},
        {"on its roof", {0, 90, 180}},
        {"on its side", {0, 90, 90}},
        {"nose past straight up", {-100, 90, 0}},
        {"standing on its tail", {-90, 90, 0}},
        {"on its nose", {90, 90, 0}},
    };
    for (const Case& c : cases) {
        Open s;
        s.Find("Form").transform().SetEulerAngles(c.euler);
        s.Step(1);
        // Behind a heading of 90 is -X; the camera point stays 5 over the root as if level.
        const Vec3 at = s.CameraAt();
        EXPECT_NEAR(at.x, 10, 1e-3f) << c.what;
        EXPECT_NEAR(at.y, 12, 1e-3f) << c.what;
        EXPECT_NEAR(at.z, 0, 1e-3f) << c.what;
        const Vec3 up = s.Find("Camera").transform().rotation() * kUp;
        EXPECT_GT(up.y, 0.5f) << c.what << ": the picture is not upside down";
    }
}

TEST(FollowCamera, TheSecondStickTurnsAndTiltsTheViewWithinItsLimits) {
    Open s;
    auto& input = s.world->Get<Input>();
    // 120 degrees a second for half a second: a sixth of a turn to the left of behind.
    input.SetVirtualAxis("Horizontal2", 1);
    s.Step(25);
    input.SetVirtualAxis("Horizontal2", 0);
    s.Step(1);
    const float length = std::hypot(10.0f, 4.0f);
    const float pitch = std::atan2(4.0f, 10.0f);
    const float back = length * std::cos(pitch);
    Vec3 at = s.CameraAt();
    EXPECT_NEAR(at.x, 20 - back * std::cos(glm::radians(60.0f)), 0.05f);
    EXPECT_NEAR(at.z, back * std::sin(glm::radians(60.0f)), 0.05f);
    EXPECT_NEAR(at.y, 8 + 4, 0.05f);
    // The turn stays while the form drives on, for the second after the stick is let go...
    s.Find("Form").transform().SetPosition(Vec3(30, 3, 0));
    s.Step(45);
    EXPECT_NEAR(s.CameraAt().x - at.x, 10, 0.05f);
    // ...then swings back behind it at 90 degrees a second: 18 degrees in the next fifth of a
    // second (give or take the frame on which the second runs out).
    auto turned = [&] {
        const Vec3 at = s.CameraAt();
        return glm::degrees(std::atan2(at.z, s.Find("Form").transform().position().x - at.x));
    };
    s.Step(14);
    EXPECT_NEAR(turned(), 42, 2);
    s.Step(30);
    EXPECT_NEAR(s.CameraAt().z, 0, 1e-3f);
    EXPECT_NEAR(s.CameraAt().x, 30 - back, 1e-3f);
    // A turn the other way comes back from that side.
    input.SetVirtualAxis("Horizontal2", -1);
    s.Step(25);
    input.SetVirtualAxis("Horizontal2", 0);
    s.Step(50 + 10);
    EXPECT_NEAR(turned(), -42, 2);
    s.Step(30);
    EXPECT_NEAR(s.CameraAt().z, 0, 1e-3f);

    // Pushed up for long: tilted down onto the form no steeper than 70 degrees.
    input.SetVirtualAxis("Vertical2", -1);
    s.Step(100);
    at = s.CameraAt();
    const Vec3 look(30, 8, 0);
    EXPECT_NEAR(glm::degrees(std::asin((at.y - look.y) / glm::length(at - look))), 70, 0.1f);
    // And pulled down: no lower than 5 degrees over the camera point.
    input.SetVirtualAxis("Vertical2", 1);
    s.Step(100);
    at = s.CameraAt();
    EXPECT_NEAR(glm::degrees(std::asin((at.y - look.y) / glm::length(at - look))), 5, 0.1f);
}

// The robot at the origin facing +Z, its camera point 2 up, followed 12 back and 2 up; a low
// block (4 high) behind it would cut the view to a third of its length.
const char* kLowWall = R"({"objects": [
  {"name": "Robot", "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 4, 2]}}],
   "children": [{"name": "Head", "position": [0, 2, 0]}]},
  {"name": "Camera", "components": [
    {"type": "FollowCamera", "fields": {"target": "Robot/Head", "distance": 12, "height": 2,
      "collisionRadius": 0.3, "returnPitchSpeed": 60}}]},
  {"name": "Block", "position": [0, 2, -6], "components": [
    {"type": "BoxCollider", "fields": {"size": [20, 4, 2]}}]}
]})";

TEST(FollowCamera, LooksOverALowBuildingFromAboveAndEasesBackDownOnceItIsGone) {
    testing_support::TestWorld s(RegisterEngineClasses);
    InstallPhysics(*s.world);
    s.Load(kLowWall);
    s.Step(1);
    const Vec3 look(0, 2, 0);
    Vec3 at = s.Find("Camera").transform().position();
    const float length = std::hypot(12.0f, 2.0f);
    EXPECT_GT(glm::length(at - look), 0.6f * length) << "not pressed against the robot";
    EXPECT_GT(at.y, 4.3f) << "above the block's top";
    const float raised = glm::degrees(std::asin((at.y - look.y) / glm::length(at - look)));
    EXPECT_GT(raised, 20);

    // Gone: back down at 60 degrees a second, not at once.
    s.Find("Block").SetActive(false);
    s.Step(1);
    at = s.Find("Camera").transform().position();
    const float next = glm::degrees(std::asin((at.y - look.y) / glm::length(at - look)));
    EXPECT_NEAR(next, raised - 1.2f, 0.05f);
    s.Step(60);
    at = s.Find("Camera").transform().position();
    EXPECT_NEAR(at.y, 4, 1e-3f);
    EXPECT_NEAR(at.z, -12, 1e-3f);
}

}  // namespace

namespace {

// The robot at the origin facing +Z, followed level from 10 back at its head's height, as in
// the street above. A tree stands in the view: its collider is its trunk, low and slim, but its
// crown draws 3 wide across the view's line with its near side at z = -4.5.
const char* kTree = R"({"objects": [
  {"name": "Robot", "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 4, 2]}}],
   "children": [{"name": "Head", "position": [0, 1.5, 1.5]}]},
  {"name": "Camera", "components": [
    {"type": "FollowCamera", "fields": {"target": "Robot/Head", "distance": 10, "height": 0,
      "collisionRadius": 0.5, "minPitch": 0, "maxPitch": 0}}]},
  {"name": "Tree", "position": [0, -2, -6], "components": [
    {"type": "BoxCollider", "fields": {"size": [0.4, 2, 0.4], "center": [0, 1, 0]}}],
   "children": [
    {"name": "Crown", "position": [0, 3.5, 0], "scale": [3, 3, 3], "components": [
      {"type": "MeshRenderer", "fields": {"mesh": "sphere"}}]}]}
]})";

TEST(FollowCamera, StopsBeforeWhatTheSceneryDrawsNotOnlyBeforeItsColliders) {
    struct Case {
        const char* what;
        Vec3 tree;  // where the tree stands
        bool drawn;
        float z;  // where the camera ends up
    };
    const Case cases[] = {
        {"crown across the view", {0, -2, -6}, true, -4.0f},
        // Its crown's edge 0.3 from the view's line: within the camera's radius.
        {"crown beside the view", {1.8f, -2, -6}, true, -4.0f},
        {"crown clear of the view", {2.7f, -2, -6}, true, -8.5f},
        {"crown not drawn", {0, -2, -6}, false, -8.5f},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld s(RegisterEngineClasses);
        InstallPhysics(*s.world);
        s.Load(kTree);
        s.Find("Tree").transform().SetPosition(c.tree);
        s.Find("Tree/Crown").GetComponent<MeshRenderer>()->SetEnabled(c.drawn);
        s.Step(1);
        const Vec3 at = s.Find("Camera").transform().position();
        EXPECT_NEAR(at.z, c.z, 1e-3f) << c.what;
        EXPECT_NEAR(at.y, 1.5f, 1e-3f) << c.what;
    }
}

// A form (its box 2 x 4 x 2, its camera point at its back) pressed against a tall wall behind
// it, so that the view from behind and from steeply above both meet the wall at once; in front
// of it a second wall, touching it or 3 units off.
const char* kWedged = R"({"objects": [
  {"name": "Form", "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 4, 2]}}],
   "children": [{"name": "Point", "position": [0, 1, -0.9]}]},
  {"name": "Camera", "components": [
    {"type": "FollowCamera", "fields": {"target": "Form/Point", "distance": 10, "height": 2,
      "collisionRadius": 0.3}}]},
  {"name": "Behind", "position": [0, 0, -6], "components": [
    {"type": "BoxCollider", "fields": {"size": [40, 40, 10]}}]},
  {"name": "Ahead", "position": [0, 0, 1.5], "components": [
    {"type": "BoxCollider", "fields": {"size": [40, 40, 1]}}]}
]})";

TEST(FollowCamera, WedgedWithEveryOtherWayBlockedItLooksDownFromStraightAboveTheForm) {
    struct Case {
        const char* what;
        float ahead;  // z of the front wall's middle
    };
    const Case cases[] = {
        {"a wall touching its front", 1.5f},
        // The view from in front is clear 3 units past its nose: too close to show it.
        {"a wall close in front", 4.5f},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld s(RegisterEngineClasses);
        InstallPhysics(*s.world);
        s.Load(kWedged);
        s.Find("Ahead").transform().SetPosition(Vec3(0, 0, c.ahead));
        for (int frames : {1, 30}) {
            s.Step(frames);
            const Transform& camera = s.Find("Camera").transform();
            const Vec3 at = camera.position();
            EXPECT_NEAR(at.x, 0, 1e-3f) << c.what;
            EXPECT_NEAR(at.z, -0.9f, 1e-3f) << c.what;
            EXPECT_GT(at.y, 1 + 0.6f * std::hypot(10.0f, 2.0f)) << c.what << ": well above it";
            EXPECT_LT(camera.forward().y, -0.99f) << c.what << ": looking down on it";
            EXPECT_GT((camera.rotation() * kUp).z, 0.99f) << c.what << ": its heading up";
        }
    }
}

}  // namespace
