#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "GlFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;
using render_test::Brightness;
using render_test::GlScene;
using render_test::GlTest;
using render_test::MeanAround;

namespace {

// `boxes` boxes in three colours and `poles` cylinders in rows, on a ground plane.
std::string Town(int boxes, int poles) {
    std::ostringstream s;
    s << R"({"objects": [
      {"name": "Eye", "position": [0, 30, -40], "rotation": [30, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
      {"name": "Ground", "scale": [20, 1, 20], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "plane", "castShadows": false}}]})";
    const char* colours[] = {"[1, 0, 0]", "[0, 1, 0]", "[0, 0, 1]"};
    for (int i = 0; i < boxes + poles; ++i) {
        bool box = i < boxes;
        // Objects stand in rows of 50, two apart: P7 is at x = 7 * 2 - 50 = -36, z = 0, and P50
        // starts the next row at x = -50, z = 2. The leading comma follows Ground, so the list
        // stays valid even with no objects.
        s << R"(, {"name": "P)" << i << R"(", "position": [)" << (i % 50) * 2 - 50 << ", 0.5, "
          << (i / 50) * 2 << R"(], "components": [{"type": "MeshRenderer", "fields": {"mesh": ")"
          << (box ? "box" : "cylinder") << R"(", "color": )" << colours[i % 3] << "}}]}";
    }
    s << "]}";
    return s.str();
}

class Renderer : public GlTest {};

TEST_F(Renderer, DrawsEachBatchInOneCallAndSendsOnlyChangedBatches) {
    GlScene scene(Town(1000, 500));
    scene.Draw();
    // Boxes, cylinders and the ground plane. The three colours do not split a batch.
    EXPECT_EQ(scene.stats.batches, 3);
    EXPECT_EQ(scene.stats.drawCalls, 3) << "one call per batch, whatever the instance count";
    EXPECT_EQ(scene.stats.shadowDrawCalls, 2) << "the ground casts no shadow";
    // 1000 boxes, 500 cylinders and the ground.
    EXPECT_EQ(scene.stats.instances, 1501);
    EXPECT_EQ(scene.stats.uploads, 3);

    scene.Draw();
    EXPECT_EQ(scene.stats.uploads, 0) << "nothing moved";
    scene.Find("P7").transform().SetPosition(Vec3(0, 3, 0));
    scene.Draw();
    // P7 is one of the boxes, so the box batch is sent again and the cylinders and ground are not.
    EXPECT_EQ(scene.stats.uploads, 1);
    EXPECT_EQ(scene.stats.drawCalls, 3);
}

// A box floating over the ground, lit from straight above, seen from above and behind.
const char* kShadowScene = R"({"objects": [
  {"name": "Eye", "position": [0, 5, -3], "rotation": [35, 0, 0], "components": [
    {"type": "Camera", "fields": {"clearColor": [0, 0, 0]}}]},
  {"name": "Sun", "rotation": [90, 0, 0], "components": [
    {"type": "Light", "fields": {"ambientColor": [0.2, 0.2, 0.2], "shadows": SHADOWS}}]},
  {"name": "Ground", "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "plane", "castShadows": false}}]},
  {"name": "Box", "position": [0, 1.5, 1], "components": [{"type": "MeshRenderer"}]},
  {"name": "Post", "active": false, "position": [-3, 0.5, 3], "components": [{"type": "MeshRenderer"}]}
]})";

std::string WithShadows(bool on) {
    std::string scene = kShadowScene;
    // The bare word SHADOWS is seven letters long and is not valid JSON, so the scene can be
    // loaded only after this step.
    scene.replace(scene.find("SHADOWS"), 7, on ? "true" : "false");
    return scene;
}

// The pixels of `b` that no pixel of `a` within `reach` pixels matches to within `tolerance` (of
// 255) in every channel: what changed other than by moving a few pixels.
int PixelsNotNearby(const Picture& a, const Picture& b, int reach, int tolerance) {
    int unmatched = 0;
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const std::uint8_t* q = b.At(x, y);
            bool found = false;
            for (int v = std::max(0, y - reach); v <= std::min(a.height - 1, y + reach) && !found;
                 ++v) {
                for (int u = std::max(0, x - reach); u <= std::min(a.width - 1, x + reach); ++u) {
                    const std::uint8_t* p = a.At(u, v);
                    if (std::abs(p[0] - q[0]) <= tolerance && std::abs(p[1] - q[1]) <= tolerance &&
                        std::abs(p[2] - q[2]) <= tolerance) {
                        found = true;
                        break;
                    }
                }
            }
            if (!found) ++unmatched;
        }
    }
    return unmatched;
}

Vec2 Project(GlScene& scene, Vec3 world) {
    // The scene must have an object named Eye with a Camera. The depth in p.z is dropped.
    Vec3 p = scene.Find("Eye").GetComponent<Camera>()->WorldToScreenPoint(world);
    return {p.x, p.y};
}

TEST_F(Renderer, ALightWithShadowsDarkensTheGroundUnderAnObject) {
    for (bool shadows : {true, false}) {
        SCOPED_TRACE(shadows ? "shadows on" : "shadows off");
        GlScene scene(WithShadows(shadows));
        Picture frame = scene.Draw();
        // The box hangs over this point and the sun shines straight down. The eye still sees the
        // ground there: its line of sight is at z = 0.2 when it passes the height of the box's
        // underside, short of the front face at 0.5.
        float under = Brightness(MeanAround(frame, Project(scene, {0, 0, 1}), 2));
        float beside = Brightness(MeanAround(frame, Project(scene, {2.5f, 0, 1}), 2));
        EXPECT_GT(beside, 0.8f) << "the ground in full sun";
        if (shadows) {
            EXPECT_LT(under, 0.3f) << "only ambient light under the box";
        } else {
            EXPECT_NEAR(under, beside, 0.02f);
        }
        EXPECT_EQ(scene.stats.shadowDrawCalls, shadows ? 1 : 0);
    }
}

TEST_F(Renderer, KeepsTheShadowOfStillCastersAndDrawsMovingOnesOverIt) {
    GlScene scene(WithShadows(true));
    auto darkAt = [&](const Picture& frame, Vec3 ground) {
        return Brightness(MeanAround(frame, Project(scene, ground), 2)) < 0.3f;
    };
    Picture first = scene.Draw();
    EXPECT_EQ(scene.stats.shadowDrawCalls, 1);
    Picture kept = scene.Draw();
    EXPECT_EQ(scene.stats.shadowDrawCalls, 0) << "nothing moved: the shadow map is kept";
    EXPECT_TRUE(darkAt(kept, {0, 0, 1}));
    EXPECT_EQ(kept.rgba, first.rgba);

    // A caster that moves is drawn over the kept map each frame, and its old shadow goes.
    scene.Find("Box").transform().SetPosition({2.5f, 1.5f, 1});
    Picture moved = scene.Draw();
    EXPECT_EQ(scene.stats.shadowCasters, 1);
    EXPECT_TRUE(darkAt(moved, {2.5f, 0, 1}));
    EXPECT_FALSE(darkAt(moved, {0, 0, 1}));
    scene.Draw();
    EXPECT_EQ(scene.stats.shadowDrawCalls, 1) << "a moving caster is drawn every frame";

    // Standing still again, it is drawn over the kept map until that map is drawn again for
    // another reason (here a still caster that appears), then joins it and costs nothing more.
    for (int i = 0; i < 40; ++i)
        scene.Draw();
    EXPECT_EQ(scene.stats.shadowDrawCalls, 1)
        << "resting, but the kept map had no reason to change";
    scene.Find("Post").SetActive(true);
    scene.Draw();
    EXPECT_EQ(scene.stats.shadowDrawCalls, 1) << "the kept map, the box joining it";
    Picture settled = scene.Draw();
    EXPECT_EQ(scene.stats.shadowDrawCalls, 0);
    EXPECT_TRUE(darkAt(settled, {2.5f, 0, 1}));
    scene.Find("Post").SetActive(false);
    scene.Draw();
    // Resting long, it joins the kept map without waiting for another reason.
    scene.Find("Box").transform().SetPosition({2.5f, 1.5f, 1.5f});
    scene.Draw();
    for (int i = 0; i < 600; ++i)
        scene.system.Sync();
    scene.Draw();
    EXPECT_EQ(scene.stats.shadowDrawCalls, 1);
    scene.Draw();
    EXPECT_EQ(scene.stats.shadowDrawCalls, 0);
    scene.Find("Box").transform().SetPosition({2.5f, 1.5f, 1});

    // A turned light draws the map again.
    scene.Find("Sun").transform().SetEulerAngles({80, 0, 0});
    scene.Draw();
    EXPECT_EQ(scene.stats.shadowDrawCalls, 1);
    // So does a still caster switched off.
    scene.Draw();
    scene.Find("Box").SetActive(false);
    Picture gone = scene.Draw();
    EXPECT_FALSE(darkAt(gone, {2.5f, 0, 1}));
}

// The map of still casters stays where it is while the camera walks and turns a little, and is
// drawn again, once, from a new place when the camera has gone far; its shadows stay in place.
TEST_F(Renderer, KeepsTheStillShadowMapWhileTheCameraMovesNearby) {
    GlScene scene(WithShadows(true));
    Transform& eye = scene.Find("Eye").transform();
    scene.Draw();
    EXPECT_EQ(scene.stats.shadowDrawCalls, 1);
    struct Step {
        Vec3 position;
        Vec3 angles;
        int shadowDrawCalls;
        const char* what;
    };
    // Every view but the turned one sees the ground under the box.
    const Step steps[] = {
        {{0.5f, 5, -3}, {35, 0, 0}, 0, "half a metre aside"},
        {{2, 5, -3}, {35, 0, 0}, 0, "two metres aside"},
        {{0, 5, -3}, {35, 8, 0}, 0, "turned a little"},
        {{0, 5, -3}, {35, 180, 0}, 1, "turned round: the view needs another part of the map"},
        {{0, 5, -3}, {35, 0, 0}, 1, "turned back"},
        {{0, 5.2f, -3.1f}, {35, 0, 0}, 0, "a small step again"},
        {{0, 15, -11}, {35, 0, 0}, 1, "far back along the same line of sight"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        eye.SetPosition(step.position);
        eye.SetEulerAngles(step.angles);
        Picture frame = scene.Draw();
        EXPECT_EQ(scene.stats.shadowDrawCalls, step.shadowDrawCalls);
        if (step.angles.y == 180) continue;
        EXPECT_LT(Brightness(MeanAround(frame, Project(scene, {0, 0, 1}), 2)), 0.3f);
        EXPECT_GT(Brightness(MeanAround(frame, Project(scene, {2.5f, 0, 1}), 2)), 0.8f);
    }
}

// A camera moving steadily never waits for the whole map of still casters in one frame: the map
// for where it is heading is drawn a part a frame ahead and takes over, and the shadows then are
// those of a map placed afresh.
TEST_F(Renderer, DrawsTheShadowMapAheadAPartAFrameWhileTheCameraMoves) {
    GlScene scene(Town(1000, 500));
    Transform& eye = scene.Find("Eye").transform();
    scene.Draw();
    const int all = scene.stats.shadowCasters;
    ASSERT_GT(all, 1000);
    int most = 0, drawn = 0;
    for (int frame = 1; frame <= 80; ++frame) {
        eye.SetPosition({0.5f * static_cast<float>(frame), 30, -40});
        scene.Draw();
        most = std::max(most, scene.stats.shadowCasters);
        drawn += scene.stats.shadowCasters;
    }
    EXPECT_LE(most, all / 8 + 1) << "no frame draws more than its part";
    EXPECT_GE(drawn, 2 * all) << "40 m on, the map has been drawn ahead more than once";
    // A renderer without a past places its map where this view wants it.
    GlScene fresh(Town(1000, 500));
    fresh.Find("Eye").transform().SetPosition(eye.position());
    EXPECT_LE(PixelsNotNearby(fresh.Draw(), scene.Draw(), 1, 8), 10);
}

TEST_F(Renderer, LeavesOutInstancesOutsideTheViewButDrawsOnesReachingIntoIt) {
    GlScene scene(R"({"objects": [
      {"name": "Eye", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"clearColor": [0, 0, 0]}}]},
      {"name": "Behind", "position": [0, 0, -20], "components": [{"type": "MeshRenderer"}]},
      {"name": "Above", "position": [0, 30, 0], "components": [{"type": "MeshRenderer"}]},
      {"name": "Edge", "position": [-4.5, 0, 0], "scale": [2, 2, 2], "components": [
        {"type": "MeshRenderer", "fields": {"color": [1, 0, 0]}}]}
    ]})");
    // The view is 3.85 m to each side at the box's distance: its centre is outside, its right
    // half inside.
    Picture frame = scene.Draw();
    // Behind and Above. Edge must not be among them, although its centre is outside the view.
    EXPECT_EQ(scene.stats.culled, 2);
    // Culled instances are included in this count.
    EXPECT_EQ(scene.stats.instances, 3);
    // A spot three pixels from the left border at mid height. The background is black, so red here
    // can come only from Edge.
    EXPECT_GT(MeanAround(frame, {3, 120}, 2).r, 0.3f) << "the box reaching into the view";

    scene.Find("Behind").transform().SetPosition({0, 0, 5});
    scene.Draw();
    // Behind is now ten metres in front of the eye, which leaves Above.
    EXPECT_EQ(scene.stats.culled, 1);
}

// Quality "low" leaves out what looks smaller than a few pixels across; everything else and
// the shadow map's casters stay.
TEST_F(Renderer, LeavesOutInstancesSmallerOnScreenThanTheDetailSettingAllows) {
    GlScene scene(R"({"objects": [
      {"name": "Eye", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
      {"name": "Near", "components": [{"type": "MeshRenderer", "fields": {"color": [1, 0, 0]}}]},
      {"name": "Middle", "position": [0, 0, 40], "components": [{"type": "MeshRenderer"}]},
      {"name": "Far", "position": [0, 0, 300], "components": [{"type": "MeshRenderer"}]}
    ]})");
    struct Case {
        float smallest;
        int culled;
    };
    // A unit box (1.73 m across its bounding sphere) under a 60 degree view 240 pixels high:
    // from its nearest point 87 pixels across at 4.1 m, 8.2 at 44 m and 1.2 at 304 m.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{4, 1}, Case{8, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.smallest);
        scene.renderer.SetDetail(1, c.smallest);
        Picture frame = scene.Draw();
        EXPECT_EQ(scene.stats.culled, c.culled);
        EXPECT_GT(MeanAround(frame, {160, 120}, 2).r, 0.3f) << "the near box is drawn";
    }
    scene.renderer.SetDetail(1, 8);
    scene.Find("Middle").transform().SetPosition({0, 0, 100});  // 3.5 pixels across
    scene.Draw();
    EXPECT_EQ(scene.stats.culled, 2);
}

TEST_F(Renderer, DrawsRoundShapesAsFinelyAsTheirSizeOnScreenNeeds) {
    const char* balls = R"({"objects": [
      {"name": "Eye", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
      {"name": "Near", "components": [{"type": "MeshRenderer", "fields": {"mesh": "sphere"}}]},
      {"name": "Far", "position": [0, 0, FAR], "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "sphere"}}]}
    ]})";
    for (int far : {1, 400}) {
        SCOPED_TRACE(far);
        std::string json = balls;
        // The eye is at z = -5, so the far ball is 6 m away in the first round and 405 m in the
        // second, against 5 m for the near one.
        json.replace(json.find("FAR"), 3, std::to_string(far));
        GlScene scene(json);
        scene.Draw();
        // The detail level is not part of the batch key: both balls stay in one batch, which is
        // split by level when it is drawn.
        EXPECT_EQ(scene.stats.batches, 1);
        EXPECT_EQ(scene.stats.drawCalls, far > 100 ? 2 : 1) << "one call per level drawn";
    }
}

TEST_F(Renderer, ObjectsSwitchedOffOrWithDisabledRenderersAreNotDrawn) {
    GlScene scene(WithShadows(false));
    scene.Find("Box").GetComponent<MeshRenderer>()->SetColor(Color{1, 0, 0, 1});
    Picture shown = scene.Draw();
    Vec2 box = Project(scene, {0, 2, 1});  // the middle of its sunlit top
    EXPECT_GT(MeanAround(shown, box, 2).r, 0.8f);
    EXPECT_LT(MeanAround(shown, box, 2).g, 0.05f);

    // Then the white ground behind it shows.
    scene.Find("Box").SetActive(false);
    Picture hidden = scene.Draw();
    EXPECT_GT(MeanAround(hidden, box, 2).g, 0.8f);
    EXPECT_EQ(scene.stats.instances, 1);

    // The object goes back on first, so that the disabled renderer alone keeps the box out of the
    // next picture.
    scene.Find("Box").SetActive(true);
    scene.Find("Box").GetComponent<MeshRenderer>()->SetEnabled(false);
    Picture disabled = scene.Draw();
    EXPECT_GT(MeanAround(disabled, box, 2).g, 0.8f);
}

TEST_F(Renderer, ATextureTintsTheColourAndAMissingOneIsReportedOnce) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    auto assets =
        std::filesystem::temp_directory_path() / ("render_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets / "textures");
    Picture magenta;
    magenta.width = magenta.height = 4;
    for (int i = 0; i < 16; ++i)
        magenta.rgba.insert(magenta.rgba.end(), {255, 0, 255, 255});
    // A scene names a texture without folder or ending: "magenta" is looked up as
    // textures/magenta.png below the assets folder.
    SavePng(magenta, assets / "textures" / "magenta.png");

    std::string json = WithShadows(false);
    // The text replaced is 26 characters long and matches Box alone, since Ground's renderer has
    // fields after its type. The new text also adds a second object, Lost.
    json.replace(json.find(R"({"type": "MeshRenderer"}]})"), 26,
                 R"({"type": "MeshRenderer", "fields": {"texture": "magenta"}}]},
      {"name": "Lost", "position": [-2.5, 1.5, 1], "components": [
        {"type": "MeshRenderer", "fields": {"texture": "nowhere", "color": [0, 1, 0]}}]})");
    GlScene scene(json, assets.string());
    Picture frame = scene.Draw();
    // A second draw gives the missing texture another chance to be reported, which the count of
    // one below would catch.
    scene.Draw();
    // Removed before the checks, because a failing ASSERT leaves the test at once and would leave
    // the folder behind.
    std::filesystem::remove_all(assets);

    Color box = MeanAround(frame, Project(scene, {0, 2, 1}), 2);
    EXPECT_GT(box.r, 0.5f);
    EXPECT_GT(box.b, 0.5f);
    // The texture has no green and is multiplied with the colour, so green must go while red and
    // blue stay.
    EXPECT_LT(box.g, 0.05f);
    Color lost = MeanAround(frame, Project(scene, {-2.5f, 2, 1}), 2);
    EXPECT_GT(lost.g, 0.5f) << "drawn in its colour";
    EXPECT_LT(lost.r + lost.b, 0.05f);
    auto warnings = scene.log.Find("texture \"nowhere\"", LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("nowhere.png"), std::string::npos) << warnings[0];
}

TEST_F(Renderer, WithoutACameraThePictureIsClearedAndNothingIsDrawn) {
    GlScene scene(R"({"objects": [{"name": "Box", "components": [{"type": "MeshRenderer"}]}]})");
    Picture frame = scene.Draw();
    EXPECT_EQ(scene.stats.drawCalls, 0);
    // The middle of the picture, well away from any border, must show the plain background
    // brightness of about 0.1.
    EXPECT_NEAR(Brightness(MeanAround(frame, {160, 120}, 10)), 0.1f, 0.01f);
}

std::string DemoScene() {
    std::ifstream file(std::filesystem::path(MECHTOWN_ASSETS_DIR) / "scenes" / "demo.json");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The shadow map that stays put while the camera moves (so larger than the view needs) and the
// single shadow sample of distant pixels change the street view only in the softness of shadow
// edges: next to no pixel moves by more than a few steps of colour, from where the map was
// placed and from a few metres on.
TEST_F(Renderer, TheStreetViewLooksAsWithTheShadowMapFittedEachFrame) {
    GlScene scene(DemoScene(), MECHTOWN_ASSETS_DIR);
    Transform& eye = scene.Find("Main Camera").transform();
    for (const Vec3 at : {Vec3(24, 1.7f, -190), Vec3(26, 1.7f, -186)}) {
        SCOPED_TRACE(at.z);
        eye.SetPosition(at);
        eye.SetEulerAngles({2, 0, 0});
        // The kept map stays where the first view placed it; the reference is placed afresh.
        const Picture cheap = scene.Draw();
        scene.renderer.SetExactShadows(true);
        const Picture exact = scene.Draw();
        scene.renderer.SetExactShadows(false);
        // A tenth of a percent of the pixels differ by more than 8 steps, fewer still when
        // each may match a neighbour two pixels away.
        EXPECT_LE(PixelsNotNearby(exact, cheap, 0, 8),
                  render_test::kWidth * render_test::kHeight / 1000);
        EXPECT_LE(PixelsNotNearby(exact, cheap, 2, 8), 10);
    }
}

}  // namespace
