/*
 * Loads one small UI scene into a UiTestWorld and checks who receives the pointer and what is
 * drawn while a modal panel is up, and how a button's drawn colour follows the pointer. Clicks are
 * judged by the lines left in the record's calls: every button passes its own argument, so the
 * number tells which one fired. Drawing is judged from a freshly built draw list, whose order is
 * part of the expectation. The screen points are worked out from the scene's rectangles, so moving
 * a widget there means moving its point too.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestWorld.h"
#include "engine/ui/ModalPanel.h"

using namespace engine;
using ui_test::UiTestWorld;

namespace {

using Calls = std::vector<std::string>;

// A HUD canvas with a button in the top-left corner and a pause panel in the middle (off at
// first), and a second canvas above it with a button beside the panel and one under it.
const char* kHudScene = R"({"objects": [
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Fire", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [200, 100]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [
        {"target": "Menu", "component": "Menu", "method": "Select", "argument": 1}]}}]},
    {"name": "Pause", "active": false, "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [600, 400]}},
      {"type": "Image"}, {"type": "ModalPanel"}], "children": [
      {"name": "Resume", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [
          {"target": "Menu", "component": "Menu", "method": "Select", "argument": 2}]}}]}]}]},
  {"name": "Shapes", "components": [{"type": "Canvas", "fields": {"sortingOrder": 1}}], "children": [
    {"name": "Dragon", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 100]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [
        {"target": "Menu", "component": "Menu", "method": "Select", "argument": 3}]}}]},
    {"name": "Bite", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, 150], "sizeDelta": [100, 60]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [
        {"target": "Menu", "component": "Menu", "method": "Select", "argument": 4}]}}]}]},
  {"name": "Menu", "components": [{"type": "Menu"}]}
]})";

// Points on a 1920 x 1080 screen with y growing upwards. Fire is 200 x 100 and hangs from the
// top-left corner, so its middle is (100, 1080 - 50).
const Vec2 kOnFire{100, 1030};
const Vec2 kOnResume{960, 540};
const Vec2 kOnDragon{1820, 1030};
// Bite's middle is at 540 + 150 = 690. The panel spans y 340 to 740, so this point is inside it,
// yet clear of Resume, which ends at 590.
const Vec2 kOnBite{960, 690};

std::vector<std::string> Drawn(const UiTestWorld& t) {
    std::vector<std::string> names;
    for (const DrawItem& item : t.ui.BuildDrawList())
        names.push_back(item.object->name());
    return names;
}

TEST(ModalPanel, WhileUpOnlyItsWidgetsTakeThePointer) {
    UiTestWorld t;
    t.Load(kHudScene);
    // All three buttons must answer while the panel is off; otherwise their silence later could
    // just mean a badly placed point.
    for (Vec2 at : {kOnFire, kOnDragon, kOnBite})
        t.Click(at);
    EXPECT_EQ(t.record->calls, (Calls{"Menu.Select 1", "Menu.Select 3", "Menu.Select 4"}));

    t.record->calls.clear();
    t.Find("Hud/Pause").SetActive(true);
    // Four clicks give one call. Fire and Dragon lie outside the panel's rectangle and are
    // silenced all the same.
    for (Vec2 at : {kOnFire, kOnDragon, kOnBite, kOnResume})
        t.Click(at);
    EXPECT_EQ(t.record->calls, (Calls{"Menu.Select 2"}));
    EXPECT_EQ(t.TopAt(kOnBite), "Pause") << "the panel, not the button of the canvas above";

    t.Find("Hud/Pause").SetActive(false);
    t.record->calls.clear();
    t.Click(kOnDragon);
    EXPECT_EQ(t.record->calls, (Calls{"Menu.Select 3"}));
}

TEST(ModalPanel, DrawsOverEveryCanvasAndHidesTheCanvasesAboveItsOwn) {
    UiTestWorld t;
    t.Load(kHudScene);
    // Shapes has sortingOrder 1, so its buttons come after Fire; the inactive Pause and its child
    // Resume give no items.
    EXPECT_EQ(Drawn(t), (std::vector<std::string>{"Fire", "Dragon", "Bite"}));
    t.Find("Hud/Pause").SetActive(true);
    // The HUD under the panel stays in sight, dimmed by it; nothing is drawn over the panel.
    EXPECT_EQ(Drawn(t), (std::vector<std::string>{"Fire", "Pause", "Resume"}));
}

TEST(ButtonLook, LitUnderTheMouseDarkerWhileHeldAndPlainOtherwise) {
    UiTestWorld t;
    t.Load(kHudScene);
    auto colourOf = [&](const std::string& name) {
        for (const DrawItem& item : t.ui.BuildDrawList()) {
            if (item.object->name() == name) return item.color;
        }
        // ADD_FAILURE does not leave the lambda, so a colour must still be returned. The test has
        // failed by then, even where Color() is the value expected, as for Dragon.
        ADD_FAILURE() << name << " not drawn";
        return Color();
    };
    Image& fire = *t.Find("Hud/Fire").GetComponent<Image>();
    // A middling red of 0.5 leaves room for the look to go both brighter and darker.
    fire.color = Color{0.5f, 0.4f, 0.2f, 1};
    const Color plain = fire.color;
    EXPECT_EQ(colourOf("Fire"), plain);

    t.ui.PointerHover(kOnFire);
    const Color hovered = colourOf("Fire");
    EXPECT_GT(hovered.r, plain.r);
    EXPECT_EQ(colourOf("Dragon"), Color()) << "only the button under the mouse";

    t.ui.PointerDown(kOnFire);
    EXPECT_LT(colourOf("Fire").r, plain.r);
    // Released over the button, the look returns to hovered without another PointerHover.
    t.ui.PointerUp(kOnFire);
    EXPECT_EQ(colourOf("Fire"), hovered);

    t.ui.PointerHover(std::nullopt);
    EXPECT_EQ(colourOf("Fire"), plain);
    // A button that cannot be pressed does not light up.
    t.Find("Hud/Fire").GetComponent<Button>()->interactable = false;
    t.ui.PointerHover(kOnFire);
    EXPECT_EQ(colourOf("Fire"), plain);
    EXPECT_EQ(fire.color, plain) << "the look is the drawing's, the widget keeps its colour";
}

}  // namespace
