/*
 * Checks how the camera turns world points into pixels, pixels into rays and distances into clip
 * depth, against values worked out by hand and without a window or GL context. Three tests share
 * one camera loaded from scene text, 2 up and given its picture size before any projection is
 * asked for. The last test covers loading instead: clear flags are read by name, and an unknown
 * name must fail the load and say where it stands.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSetup.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

struct CameraWorld : TestWorld {
    explicit CameraWorld(const char* rotation = "[0, 0, 0]") : TestWorld(RegisterRenderClasses) {
        Load(std::string(R"({"objects": [{"name": "Eye", "position": [0, 2, 0], "rotation": )") +
             rotation +
             R"(, "components": [{"type": "Camera", "fields": {"fieldOfView": 90}}]}]})");
        camera = Find("Eye").GetComponent<Camera>();
        // The 4:3 size widens the 90 degree vertical view: 10 ahead, half the view is 10 tall and
        // 13.33 wide. The expected pixels below depend on it.
        camera->SetPixelSize(800, 600);
    }
    Camera* camera;
};

TEST(Camera, LooksAlongPlusZWithPlusXToTheRightAndPlusYUp) {
    CameraWorld t;
    struct Case {
        Vec3 world;
        Vec2 screen;  // pixels from the bottom left
    };
    // With a 90 degree vertical view, a point as far up as it is ahead sits on the top edge.
    const Case cases[] = {
        {{0, 2, 10}, {400, 300}},
        {{0, 12, 10}, {400, 600}},
        {{0, -8, 10}, {400, 0}},
        {{10 * 4.0f / 3.0f, 2, 10}, {800, 300}},
        {{-5, 2, 10}, {400 - 5 / (10 * 4.0f / 3.0f) * 400, 300}},
    };
    // The point 5 to the left, 10 ahead, lands at 400 - 5 / 13.33 * 400 = 250 pixels.
    for (const Case& c : cases) {
        Vec3 p = t.camera->WorldToScreenPoint(c.world);
        EXPECT_NEAR(p.x, c.screen.x, 0.01f) << c.world.x << " " << c.world.y;
        EXPECT_NEAR(p.y, c.screen.y, 0.01f) << c.world.x << " " << c.world.y;
        // The third coordinate is the distance ahead in world units, not a depth from 0 to 1, so
        // it is 10 for each case.
        EXPECT_NEAR(p.z, 10, 1e-4f);
    }
    EXPECT_LT(t.camera->WorldToScreenPoint({0, 2, -3}).z, 0) << "behind the camera";
}

TEST(Camera, TurnsWithItsTransformAndTheRayThroughAPixelHitsWhatIsDrawnThere) {
    // Yaw +90 turns forward into +X.
    CameraWorld t("[0, 90, 0]");
    Vec3 ahead = t.camera->WorldToScreenPoint({10, 2, 0});
    EXPECT_NEAR(ahead.x, 400, 0.01f);
    EXPECT_NEAR(ahead.y, 300, 0.01f);
    // Now -Z is on the right.
    EXPECT_GT(t.camera->WorldToScreenPoint({10, 2, -3}).x, 400);

    for (Vec3 target : {Vec3(10, 2, 0), Vec3(8, 5, -3), Vec3(20, -1, 4)}) {
        Vec3 screen = t.camera->WorldToScreenPoint(target);
        CameraRay ray = t.camera->ScreenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
        Vec3 toTarget = glm::normalize(target - ray.origin);
        // Both vectors have length 1, so the dot product is the cosine of the angle between them;
        // 0.99999 allows about a quarter of a degree.
        EXPECT_GT(glm::dot(ray.direction, toTarget), 0.99999f);
    }
}

TEST(Camera, DepthRunsFromNearToFarClipPlane) {
    CameraWorld t;
    t.camera->nearClipPlane = 0.5f;
    t.camera->farClipPlane = 200;
    Mat4 clip = t.camera->projectionMatrix() * t.camera->viewMatrix();
    // The points lie on the view axis, so z is the distance ahead. Depth is not linear after the
    // division by w: 10 gives about 0.905 and 20 about 0.955.
    auto depth = [&](float z) {
        Vec4 p = clip * Vec4(0, 2, z, 1);
        return p.z / p.w;
    };
    EXPECT_NEAR(depth(0.5f), -1, 1e-4f);
    EXPECT_NEAR(depth(200), 1, 1e-4f);
    EXPECT_LT(depth(10), depth(20));
}

TEST(Camera, ClearFlagsLoadByNameAndABadNameFailsTheLoad) {
    TestWorld t(RegisterRenderClasses);
    t.Load(R"({"objects": [
      {"name": "Plain", "components": [{"type": "Camera"}]},
      {"name": "Solid", "components": [{"type": "Camera", "fields": {"clearFlags": "SolidColor"}}]},
      {"name": "Over", "components": [{"type": "Camera", "fields": {"clearFlags": "Depth"}}]}]})");
    EXPECT_EQ(t.Find("Plain").GetComponent<Camera>()->clearFlags, CameraClearFlags::Depth);
    EXPECT_EQ(t.Find("Solid").GetComponent<Camera>()->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(t.Find("Over").GetComponent<Camera>()->clearFlags, CameraClearFlags::Depth);

    TestWorld bad(RegisterRenderClasses);
    // The bad value is on the third line of this text, which is the 3 the message must name.
    bad.scenes().AddSource("bad", R"({"objects": [{"name": "Rig", "children": [
      {"name": "Eye", "components": [{"type": "Camera", "fields": {
        "clearFlags": "Skybox"}}]}]}]})");
    try {
        bad.scenes().LoadNow("bad");
        ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what())
                      .find("scene bad:3: Rig/Eye: unknown value \"Skybox\" (one of: "
                            "SolidColor, Depth)"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
