#include <gtest/gtest.h>

#include <cmath>

#include "UiTestWorld.h"

using namespace engine;
using ui_test::UiTestWorld;

namespace {

// Screen y runs upwards, so an anchor of 1 is the top edge. TopRight puts its top right pivot 20
// in from the corner, at (1900, 1060); taking off its size of 300 x 80 gives the origin (1600,
// 980).
const char* kLayoutScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Center", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}}]},
    {"name": "TopRight", "components": [{"type": "RectTransform", "fields": {
      "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-20, -20], "sizeDelta": [300, 80]}}]},
    {"name": "Bar", "components": [{"type": "RectTransform", "fields": {
      "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 10], "sizeDelta": [0, 60]}}]},
    {"name": "Margins", "components": [{"type": "RectTransform", "fields": {
      "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -100]}}], "children": [
      {"name": "Corner", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -10], "sizeDelta": [100, 50]}}]},
      {"name": "Group", "children": [
        {"name": "Inner", "components": [{"type": "RectTransform", "fields": {
          "anchorMin": [0.5, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]}}]}]}]},
    {"name": "Moved", "position": [100, 50, 0], "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}}]},
    {"name": "Off", "active": false, "components": [{"type": "RectTransform"}]}]},
  {"name": "Outside", "components": [{"type": "RectTransform"}]}
]})";

TEST(Layout, RectsFollowAnchorsAndScaleWithTheScreen) {
    struct Case {
        const char* path;
        Rect full;  // on 1920 x 1080, the reference size
        Rect half;  // on 960 x 540
    };
    // Stretched anchors add sizeDelta to the anchored span: Margins is 1920 - 100 = 1820 wide and
    // starts at 50. Inner takes the right half of that, so x is 50 + 910 = 960 and the width 910.
    // Offsets and sizes halve with the screen, as the scale is then 0.5.
    const Case cases[] = {
        {"Canvas/Center", {860, 490, 200, 100}, {430, 245, 100, 50}},
        {"Canvas/TopRight", {1600, 980, 300, 80}, {800, 490, 150, 40}},
        {"Canvas/Bar", {0, 10, 1920, 60}, {0, 5, 960, 30}},
        {"Canvas/Margins", {50, 50, 1820, 980}, {25, 25, 910, 490}},
        {"Canvas/Margins/Corner", {60, 970, 100, 50}, {30, 485, 50, 25}},
        // An object without a RectTransform passes its parent's rect on.
        {"Canvas/Margins/Group", {50, 50, 1820, 980}, {25, 25, 910, 490}},
        {"Canvas/Margins/Group/Inner", {960, 50, 910, 490}, {480, 25, 455, 245}},
        // The transform's local position moves the widget by reference pixels.
        {"Canvas/Moved", {960, 540, 200, 100}, {480, 270, 100, 50}},
    };
    UiTestWorld t;
    t.Load(kLayoutScene);
    // The same loaded scene is resized, so the rects must follow a later change of screen size
    // too.
    for (int size : {1, 2}) {
        t.ui.SetScreenSize(1920 / size, 1080 / size);
        for (const Case& c : cases) {
            std::optional<Rect> rect = t.ui.ScreenRect(t.Find(c.path));
            // Must stop the test when there is no rect, because the lines below dereference it.
            ASSERT_TRUE(rect) << c.path;
            const Rect& want = size == 1 ? c.full : c.half;
            EXPECT_FLOAT_EQ(rect->x, want.x) << c.path << " at 1/" << size;
            EXPECT_FLOAT_EQ(rect->y, want.y) << c.path << " at 1/" << size;
            EXPECT_FLOAT_EQ(rect->width, want.width) << c.path << " at 1/" << size;
            EXPECT_FLOAT_EQ(rect->height, want.height) << c.path << " at 1/" << size;
        }
    }
    // Only active objects inside a canvas have a place on screen.
    EXPECT_FALSE(t.ui.ScreenRect(t.Find("Canvas/Off")));
    // This one is active and has a RectTransform, but no canvas above it.
    EXPECT_FALSE(t.ui.ScreenRect(t.Find("Outside")));
    // Comes last, since it takes every widget under the canvas off the screen.
    t.Find("Canvas").SetActive(false);
    EXPECT_FALSE(t.ui.ScreenRect(t.Find("Canvas/Center")));
}

// The blend is geometric: the width ratio to the power 1 - match, times the height ratio to the
// power match. At 3840 x 540 and 0.5 that is sqrt(2 * 0.5) = 1, where a plain average would give
// 1.25. With match 7 held to 1 only the height counts, giving 1; unheld it would be 2 to the power
// -6.
TEST(Layout, ScaleFactorBlendsWidthAndHeight) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1},
        {{960, 540}, 0.5f, 0.5f},
        {{1280, 1080}, 0, 1280.0f / 1920},  // follows the width
        {{1280, 1080}, 1, 1},               // follows the height
        {{1280, 1080}, 0.5f, std::sqrt(1280.0f / 1920)},
        {{3840, 540}, 0.5f, 1},  // twice as wide, half as high: they cancel
        {{3840, 1080}, 7, 1},    // a match outside 0..1 is held to it
    };
    // One canvas serves all cases, so each sets its own match before asking.
    Canvas canvas;
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5)
            << c.screen.x << " x " << c.screen.y << ", match " << c.match;
    }
    canvas.referenceWidth = 0;  // unusable data: no scaling rather than a division by zero
    EXPECT_EQ(canvas.ScaleFactor({960, 540}), 1);
}

// "Expand" keeps the whole reference rect on screen: the smaller of the two ratios, whatever
// the blend says.
TEST(Layout, ExpandFitsTheReferenceRectOnEveryAspect) {
    struct Case {
        Vec2 screen;
        float scale;
    };
    const Case cases[] = {
        {{1280, 720}, 1},             // the reference aspect
        {{1920, 822}, 822.0f / 720},  // 21:9: the height decides
        {{1024, 768}, 0.8f},          // 4:3: the width decides
        {{640, 1440}, 0.5f},          // a phone held upright
    };
    Canvas canvas;
    canvas.referenceWidth = 1280;
    canvas.referenceHeight = 720;
    canvas.screenMatchMode = ScreenMatchMode::Expand;
    canvas.matchWidthOrHeight = 1;  // ignored
    for (const Case& c : cases) {
        const float scale = canvas.ScaleFactor(c.screen);
        EXPECT_NEAR(scale, c.scale, 1e-5) << c.screen.x << " x " << c.screen.y;
        EXPECT_LE(1280 * scale, c.screen.x + 1e-3);
        EXPECT_LE(720 * scale, c.screen.y + 1e-3);
    }
}

// A bad width refuses the whole call: the height of 600 is usable but isn't taken either, and the
// size stays at the 1920 x 1080 the world started with.
TEST(Layout, BadScreenSizesAreRefused) {
    UiTestWorld t;
    t.ui.SetScreenSize(0, 600);
    EXPECT_EQ(t.ui.screenWidth(), 1920);
    EXPECT_EQ(t.ui.screenHeight(), 1080);
    EXPECT_TRUE(t.log.Contains("screen size 0 x 600 refused"));
}

}  // namespace
