#include <gtest/gtest.h>

#include <filesystem>

#include <SDL.h>

#include "GlFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"

using namespace engine;
using app::ClickCounter;
using render_test::GlScene;
using render_test::GlTest;
using render_test::Mean;
using render_test::MeanAround;

namespace {

// A red box on the left, a blue ball on the right, a green ground, a black sky; a yellow button
// in the bottom-right corner that counts its clicks into the label at the top left.
const char* kFixture = R"({"objects": [
  {"name": "Eye", "position": [0, 1, -4], "components": [
    {"type": "Camera", "fields": {"clearColor": [0, 0, 0]}}]},
  {"name": "Sun", "rotation": [50, 20, 0], "components": [
    {"type": "Light", "fields": {"ambientColor": [0.3, 0.3, 0.3]}}]},
  {"name": "Ground", "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "plane", "color": [0, 0.8, 0], "castShadows": false}}]},
  {"name": "Red", "position": [-1.5, 1, 2], "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "box", "color": [1, 0, 0]}}]},
  {"name": "Blue", "position": [1.5, 1, 2], "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "sphere", "color": [0, 0, 1]}}]},
  {"name": "Canvas", "components": [
    {"type": "Canvas", "fields": {"referenceWidth": 320, "referenceHeight": 240}}], "children": [
    {"name": "Button", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                           "anchoredPosition": [-10, 10], "sizeDelta": [80, 40]}},
      {"type": "Image", "fields": {"color": [1, 1, 0]}},
      {"type": "Button", "fields": {"onClick": [
        {"target": "Counter", "component": "ClickCounter", "method": "Count"}]}}]},
    {"name": "Label", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                           "anchoredPosition": [10, -10], "sizeDelta": [200, 40]}},
      {"type": "Text", "fields": {"text": "Waiting", "fontSize": 24, "color": [1, 1, 1]}}]}]},
  {"name": "Counter", "components": [
    {"type": "ClickCounter", "fields": {"label": "Canvas/Label", "message": "Clicked {count}!"}}]}
]})";

// Projects the object's origin through the Eye camera and drops the depth. The result is in the
// bottom-left pixels that MeanAround samples. The unrotated eye and both coloured shapes stand at
// height 1, so the shapes land half way up the picture.
Vec2 OnScreen(GlScene& scene, const char* object) {
    Camera* eye = scene.Find("Eye").GetComponent<Camera>();
    Vec3 p = eye->WorldToScreenPoint(scene.Find(object).transform().position());
    return {p.x, p.y};
}

void PushMouseButton(Window& window, Uint32 type, int x, int y, Uint32 mouse = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(window.handle());
    event.button.which = mouse;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A finger at window units (x, y), as SDL gives it: a fraction of the window from the top left.
void PushFinger(Window& window, Uint32 type, int x, int y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.windowID = SDL_GetWindowID(window.handle());
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = 7;
    event.tfinger.x = static_cast<float>(x) / render_test::kWidth;
    event.tfinger.y = static_cast<float>(y) / render_test::kHeight;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class Screenshot : public GlTest {};

TEST_F(Screenshot, ShowsTheSceneObjectsAndTheButtonInTheirColoursWhereTheyBelong) {
    GlScene scene(kFixture);
    Picture frame = scene.Draw();

    // +X is on the right: the red box left of the middle, the blue ball right of it.
    Vec2 red = OnScreen(scene, "Red"), blue = OnScreen(scene, "Blue");
    // 160 is half of the 320 pixel width. These are ASSERTs because the colour samples below mean
    // nothing if a shape is on the wrong side.
    ASSERT_LT(red.x, 160);
    ASSERT_GT(blue.x, 160);
    Color r = MeanAround(frame, red), b = MeanAround(frame, blue);
    // Lighting scales the colour of a shape, so its own channel only has to be clearly present,
    // while the channels that are zero in the fixture must stay near zero.
    EXPECT_GT(r.r, 0.3f);
    EXPECT_LT(r.g + r.b, 0.1f);
    EXPECT_GT(b.b, 0.3f);
    EXPECT_LT(b.r + b.g, 0.1f);
    // Ground below the horizon, black sky above.
    Color ground = Mean(frame, 150, 5, 170, 20), sky = Mean(frame, 150, 225, 170, 235);
    EXPECT_GT(ground.g, 0.3f);
    EXPECT_LT(ground.r + ground.b, 0.1f);
    EXPECT_LT(render_test::Brightness(sky), 0.02f);
    // The button: 80 x 40 pixels, 10 pixels in from the bottom-right corner.
    Color button = Mean(frame, 235, 15, 305, 45);
    // The button covers x 230 to 310 and y 10 to 50. The sample stays 5 pixels inside each edge,
    // so pixels on the border cannot pull the mean down, and nearly the full fixture colour is
    // demanded.
    EXPECT_GT(button.r, 0.95f);
    EXPECT_GT(button.g, 0.95f);
    EXPECT_LT(button.b, 0.05f);
    // The label's white text in the top-left corner.
    Color label = Mean(frame, 10, 190, 110, 230);
    // The mean takes in the dark pixels between and around the letters, so even white text gives a
    // low value; the limit only tells text from an empty black corner.
    EXPECT_GT(render_test::Brightness(label), 0.05f);
}

TEST_F(Screenshot, AClickOnTheButtonChangesTheTextInTheNextFrame) {
    GlScene scene(kFixture);
    EventRouter router(window(), *scene.world);
    scene.Step();
    Picture before = scene.Draw();

    // The button's middle in window units (origin top left).
    PushMouseButton(window(), SDL_MOUSEBUTTONDOWN, 270, render_test::kHeight - 30);
    PushMouseButton(window(), SDL_MOUSEBUTTONUP, 270, render_test::kHeight - 30);
    router.PollAll();
    scene.Step();
    Picture after = scene.Draw();

    EXPECT_EQ(scene.Find("Counter").GetComponent<ClickCounter>()->count(), 1);
    EXPECT_EQ(scene.Find("Canvas/Label").GetComponent<Text>()->text, "Clicked 1!");
    EXPECT_GT(render_test::Difference(before, after, 10, 190, 210, 230), 20.0)
        << "the label shows other text";
    EXPECT_LT(render_test::Difference(before, after, 0, 0, 220, 150), 1.0)
        << "the rest of the picture stays";

    // A click beside the button counts nothing.
    PushMouseButton(window(), SDL_MOUSEBUTTONDOWN, 100, 200);
    PushMouseButton(window(), SDL_MOUSEBUTTONUP, 100, 200);
    router.PollAll();
    scene.Step();
    EXPECT_EQ(scene.Find("Counter").GetComponent<ClickCounter>()->count(), 1);

    // A tap comes as a finger and as the mouse SDL makes of it: one press, one count.
    PushFinger(window(), SDL_FINGERDOWN, 270, render_test::kHeight - 30);
    PushMouseButton(window(), SDL_MOUSEBUTTONDOWN, 270, render_test::kHeight - 30,
                    SDL_TOUCH_MOUSEID);
    router.PollAll();
    scene.Step();
    PushFinger(window(), SDL_FINGERUP, 270, render_test::kHeight - 30);
    PushMouseButton(window(), SDL_MOUSEBUTTONUP, 270, render_test::kHeight - 30, SDL_TOUCH_MOUSEID);
    router.PollAll();
    scene.Step(2);
    EXPECT_EQ(scene.Find("Counter").GetComponent<ClickCounter>()->count(), 2);
}

TEST_F(Screenshot, SavedPngHoldsTheFrameAndAnUnwritablePathIsNamed) {
    GlScene scene(kFixture);
    Picture frame = scene.Draw();
    // The process id keeps test runs that go on at the same time from sharing one file.
    auto path = std::filesystem::temp_directory_path() /
                ("render_screenshot_" + std::to_string(::getpid()) + ".png");
    SaveScreenshot(scene.target, path);
    std::string error;
    std::optional<Picture> loaded = LoadImageFile(path, error);
    // Removed before the assertions, so that a failing one leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(loaded) << error;
    ASSERT_EQ(loaded->width, frame.width);
    ASSERT_EQ(loaded->height, frame.height);
    // PNG is lossless, so the pixels must come back byte for byte, not just close.
    EXPECT_EQ(loaded->rgba, frame.rgba);

    try {
        SaveScreenshot(scene.target, "/nonexistent-folder/shot.png");
        // Reached only if the call above returned without throwing.
        FAIL() << "wrote into a folder that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "cannot write screenshot /nonexistent-folder/shot.png: No such file or "
                     "directory");
    }
}

}  // namespace
