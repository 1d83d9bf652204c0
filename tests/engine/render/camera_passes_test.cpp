#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GlFixture.h"
#include "engine/render/Camera.h"

using namespace engine;
using render_test::Brightness;
using render_test::GlScene;
using render_test::GlTest;
using render_test::MeanAround;

namespace {

class CameraPasses : public GlTest {};

// Three cameras in one place of the world each, each seeing only its own box: "Main" (depth 0,
// red sky) a green box left of centre, "Shape" (depth 1, blue sky) a yellow box in the middle,
// and "Badge" (depth 2) a magenta box at the top right. There is no light, so surfaces show at
// three quarters of their colour.
std::string Cameras(const std::string& mainFields, const std::string& shapeFields, bool badge) {
    std::string s = R"({"objects": [
      {"name": "Main", "position": [0, 0, -10], "components": [{"type": "Camera", "fields": {
        "clearColor": [0.9, 0.1, 0.1])" +
                    mainFields + R"(}}]},
      {"name": "Shape", "position": [0, 0, -10], "rotation": [0, 180, 0], "components": [
        {"type": "Camera", "fields": {"depth": 1, "clearColor": [0.1, 0.1, 0.9])" +
                    shapeFields + R"(}}]},
      {"name": "Left", "position": [-3, 0, 0], "scale": [2, 2, 2], "components": [
        {"type": "MeshRenderer", "fields": {"color": [0, 1, 0]}}]},
      {"name": "Middle", "position": [0, 0, -20], "scale": [2, 2, 2], "components": [
        {"type": "MeshRenderer", "fields": {"color": [1, 1, 0]}}]},
      {"name": "Corner", "position": [53, 2, 0], "components": [
        {"type": "MeshRenderer", "fields": {"color": [1, 0, 1]}}]})";
    if (badge) {
        s += R"(, {"name": "Badge", "position": [50, 0, -10], "components": [
            {"type": "Camera", "fields": {"depth": 2}}]})";
    }
    return s + "]}";
}

Vec2 Seen(GlScene& scene, const char* camera, Vec3 world) {
    Vec3 p = scene.Find(camera).GetComponent<Camera>()->WorldToScreenPoint(world);
    return {p.x, p.y};
}

bool Near(const Color& c, float r, float g, float b) {
    return std::abs(c.r - r) < 0.05f && std::abs(c.g - g) < 0.05f && std::abs(c.b - b) < 0.05f;
}

TEST_F(CameraPasses, ALaterSolidColorCameraPaintsOverTheEarlierOnesWhichCostNothing) {
    struct Case {
        const char* what;
        std::string mainFields, shapeFields;
        bool badge;
        bool mainShows;  // the main camera's sky and box are in the picture
        int drawCalls;   // one per camera drawn: each sees one box of the one batch
    };
    const Case cases[] = {
        {"a later camera clears depth by default", "", "", false, true, 2},
        {"a later Depth camera draws over", "", R"(, "clearFlags": "Depth")", false, true, 2},
        {"the first camera clears its colour whatever it says", R"(, "clearFlags": "Depth")",
         R"(, "clearFlags": "Depth")", false, true, 2},
        {"a later SolidColor camera hides the ones before", "", R"(, "clearFlags": "SolidColor")",
         false, false, 1},
        {"a Depth camera still overlays a SolidColor one", R"(, "clearFlags": "SolidColor")",
         R"(, "clearFlags": "SolidColor")", true, false, 2},
        {"three cameras that clear only depth all draw", "", "", true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlScene scene(Cameras(c.mainFields, c.shapeFields, c.badge));
        const Picture frame = scene.Draw();
        const Color sky = MeanAround(frame, {10, 230});
        const Color left = MeanAround(frame, Seen(scene, "Main", {-3, 0, -1}));
        if (c.mainShows) {
            EXPECT_TRUE(Near(sky, 0.9f, 0.1f, 0.1f)) << sky.r << " " << sky.g << " " << sky.b;
            EXPECT_TRUE(Near(left, 0, 0.75f, 0)) << left.r << " " << left.g << " " << left.b;
        } else {
            EXPECT_TRUE(Near(sky, 0.1f, 0.1f, 0.9f)) << sky.r << " " << sky.g << " " << sky.b;
            EXPECT_TRUE(Near(left, 0.1f, 0.1f, 0.9f)) << left.r << " " << left.g << " " << left.b;
        }
        const Color middle = MeanAround(frame, Seen(scene, "Shape", {0, 0, -19}));
        EXPECT_TRUE(Near(middle, 0.75f, 0.75f, 0)) << "the shape camera draws last but one";
        if (c.badge) {
            const Color corner = MeanAround(frame, Seen(scene, "Badge", {53, 2, -0.5f}), 2);
            EXPECT_TRUE(Near(corner, 0.75f, 0, 0.75f))
                << corner.r << " " << corner.g << " " << corner.b;
        }
        EXPECT_EQ(scene.stats.drawCalls, c.drawCalls);
        EXPECT_EQ(scene.stats.culled, 2 * c.drawCalls)
            << "each camera drawn leaves out the two boxes it does not see";
    }
}

// A box floating over the ground in the sun, seen by the shape camera; the main camera looks at
// empty ground far away.
const char* kShadowed = R"({"objects": [
  {"name": "Main", "position": [1000, 5, -3], "rotation": [35, 0, 0], "components": [
    {"type": "Camera"}]},
  {"name": "Shape", "position": [0, 5, -3], "rotation": [35, 0, 0], "components": [
    {"type": "Camera", "fields": {"depth": 1, "clearFlags": "SolidColor"}}]},
  {"name": "Sun", "rotation": [90, 0, 0], "components": [
    {"type": "Light", "fields": {"ambientColor": [0.2, 0.2, 0.2], "shadowDistance": 20}}]},
  {"name": "Ground", "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "plane", "castShadows": false}}]},
  {"name": "Box", "position": [0, 1.5, 1], "components": [{"type": "MeshRenderer"}]}
]})";

TEST_F(CameraPasses, ShadowsFollowTheFirstCameraDrawn) {
    GlScene scene(kShadowed);
    const Picture frame = scene.Draw();
    const float under = Brightness(MeanAround(frame, Seen(scene, "Shape", {0, 0, 1}), 2));
    const float beside = Brightness(MeanAround(frame, Seen(scene, "Shape", {2.5f, 0, 1}), 2));
    EXPECT_GT(beside, 0.8f);
    EXPECT_LT(under, 0.3f) << "the box's shadow, though the main camera is far away";
}

}  // namespace
