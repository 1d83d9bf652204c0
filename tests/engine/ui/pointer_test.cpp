/*
 * Pointer input is played against small scenes and the reactions are compared as ordered text.
 * Each test loads inline JSON into a fresh UiTestWorld, then either sends downs, moves and ups to
 * t.ui or asks what lies under a point. Touch handlers, scene calls into Menu and listeners added
 * in code append to the one list t.record->calls, so a single comparison checks both what ran and
 * in what order. Tests with several phases clear that list between them, since leftovers would
 * show up in the next expectation.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.h"

using namespace engine;
using ui_test::UiTestWorld;

namespace {

using Calls = std::vector<std::string>;

// Two 200 x 100 buttons in the middle of a 1920 x 1080 canvas: Play at (860..1060, 490..590)
// with a label filling it, Quit 200 pixels lower at (860..1060, 290..390).
const char* kMenuScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}},
      {"type": "Image"},
      {"type": "Touch"},
      {"type": "Button", "fields": {"onClick": [
        {"target": "Menu", "component": "Menu", "method": "Select", "argument": 3}]}}],
     "children": [{"name": "Label", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"type": "Text", "fields": {"text": "Play"}}]}]},
    {"name": "Quit", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [200, 100]}},
      {"type": "Image"},
      {"type": "Touch"},
      {"type": "Button", "fields": {"onClick": [
        {"target": "Menu", "component": "Menu", "method": "Select", "argument": 9}]}}]}]},
  {"name": "Menu", "components": [{"type": "Menu"}]}
]})";

// Both button points are the centres: the canvas centre is (960, 540), and Quit's anchoredPosition
// of -200 gives y = 540 - 200 = 340, because y grows upwards.
const Vec2 kOnPlay{960, 540};
const Vec2 kOnQuit{960, 340};
const Vec2 kOnNothing{100, 100};

// The scene's onClick entry and the listener write to the same record, which is what lets the
// expected list prove that the scene call comes first.
TEST(Click, DownAndUpOnAButtonRunItsSceneCallsThenItsListeners) {
    UiTestWorld t;
    t.Load(kMenuScene);
    t.Find("Canvas/Play").GetComponent<Button>()->onClick.AddListener([&] {
        t.record->Add("listener");
    });

    // The label on top of the button is hit; the press goes up to the button's object.
    EXPECT_EQ(t.TopAt(kOnPlay), "Label");
    // PointerDown tells its caller whether the UI took the press: true here, false below where the
    // point is over no widget.
    EXPECT_TRUE(t.ui.PointerDown(kOnPlay));
    // The pressed object is the button's own, not the Label that was hit, and it goes back to null
    // once the pointer is up.
    EXPECT_EQ(t.ui.PressedObject(), &t.Find("Canvas/Play"));
    t.ui.PointerUp(kOnPlay);
    EXPECT_EQ(t.record->calls, (Calls{"Play.down", "Play.up", "Menu.Select 3", "listener"}));
    EXPECT_EQ(t.ui.PressedObject(), nullptr);

    t.record->calls.clear();
    EXPECT_FALSE(t.ui.PointerDown(kOnNothing));
    t.ui.PointerUp(kOnNothing);
    EXPECT_TRUE(t.record->calls.empty());
}

// A press belongs to the object it began on until the pointer is released. Moves and the up are
// sent there wherever the pointer is by then, while the click also needs the up to land on that
// same object.
TEST(Click, UpGoesToThePressedObjectAndClicksOnlyWhereItWentDown) {
    UiTestWorld t;
    t.Load(kMenuScene);

    t.ui.PointerDown(kOnPlay);
    t.ui.PointerMove(kOnQuit);
    t.ui.PointerUp(kOnQuit);
    // Play gets the drag and the up although both happen over Quit. Neither Menu.Select 3 nor
    // Menu.Select 9 follows, and Quit hears nothing at all.
    EXPECT_EQ(t.record->calls, (Calls{"Play.down", "Play.drag", "Play.up"}));

    // Sliding off and back on before letting go still clicks.
    t.record->calls.clear();
    t.ui.PointerDown(kOnQuit);
    t.ui.PointerMove(kOnNothing);
    t.ui.PointerMove(kOnQuit);
    t.ui.PointerUp(kOnQuit);
    // Each move gives one drag, including the one over empty canvas, so two moves make two
    // "Quit.drag" entries before the click.
    EXPECT_EQ(t.record->calls,
              (Calls{"Quit.down", "Quit.drag", "Quit.drag", "Quit.up", "Menu.Select 9"}));

    // Up without a down, and a press that began on nothing, reach nobody.
    t.record->calls.clear();
    // Two separate sequences share the one check: an up with no press to end, then a press on
    // empty canvas that is released over Play. The second must not adopt Play just because the
    // pointer ends there.
    t.ui.PointerUp(kOnPlay);
    t.ui.PointerDown(kOnNothing);
    t.ui.PointerUp(kOnPlay);
    EXPECT_TRUE(t.record->calls.empty());
}

// The second argument is the pointer's number. Pointer 1 completes a whole click on Quit while
// pointer 0 still holds Play, so presses have to be stored per pointer; one shared slot would lose
// Play at the second down.
TEST(Click, EachPointerIsTrackedOnItsOwn) {
    UiTestWorld t;
    t.Load(kMenuScene);
    t.ui.PointerDown(kOnPlay, 0);
    t.ui.PointerDown(kOnQuit, 1);
    t.ui.PointerUp(kOnQuit, 1);
    EXPECT_EQ(t.record->calls, (Calls{"Play.down", "Quit.down", "Quit.up", "Menu.Select 9"}));
    EXPECT_EQ(t.ui.PressedObject(0), &t.Find("Canvas/Play"));

    // A lost up: the next down of the same pointer first releases the old press, unclicked.
    t.record->calls.clear();
    // Pointer 0 has held Play since the start of the test. Its new down yields "Play.up" before
    // "Quit.down", with no Menu.Select 3 between them.
    t.ui.PointerDown(kOnQuit, 0);
    EXPECT_EQ(t.record->calls, (Calls{"Play.up", "Quit.down"}));
}

// Being pressable matters at both ends of a click: the first two cases spoil the button before the
// down, the last two while it is held.
TEST(Click, ButtonsThatCannotBePressedDoNotClick) {
    struct Case {
        const char* what;
        void (*before)(GameObject& play);   // before the down
        void (*between)(GameObject& play);  // between down and up
    };
    // A null hook means nothing is done at that point. The lambdas must stay free of captures, or
    // they would not convert to the plain function pointers in Case.
    const Case cases[] = {
        {"not interactable", [](GameObject& p) { p.GetComponent<Button>()->interactable = false; },
         nullptr},
        {"button disabled", [](GameObject& p) { p.GetComponent<Button>()->SetEnabled(false); },
         nullptr},
        {"made not interactable while held", nullptr,
         [](GameObject& p) { p.GetComponent<Button>()->interactable = false; }},
        {"hidden while held", nullptr, [](GameObject& p) { p.SetActive(false); }},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps a button disabled or hidden by one from making the next
        // pass for the wrong reason.
        UiTestWorld t;
        t.Load(kMenuScene);
        GameObject& play = t.Find("Canvas/Play");
        if (c.before) c.before(play);
        t.ui.PointerDown(kOnPlay);
        if (c.between) c.between(play);
        t.ui.PointerUp(kOnPlay);
        // Only calls into Menu are ruled out. Touch entries such as "Play.down" may still be
        // recorded, as this test makes no claim about them.
        EXPECT_TRUE(t.record->Matching("Menu.").empty()) << c.what;
    }
}

// Faulty sits before Touch and Button on the same object, so its fault comes up while later
// handlers are still waiting. They must still run and the click must still go through, with the
// log naming both the hook and the object.
TEST(Click, AFaultInOneHandlerStopsOnlyThatHandler) {
    UiTestWorld t;
    t.Load(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fire", "components": [
          {"type": "Image"}, {"type": "Faulty"}, {"type": "Touch"},
          {"type": "Button", "fields": {"onClick": [
            {"target": "Menu", "component": "Menu", "method": "Select", "argument": 1}]}}]}]},
      {"name": "Menu", "components": [{"type": "Menu"}]}]})");
    t.Click(kOnPlay);
    EXPECT_EQ(t.record->calls, (Calls{"Fire.down", "Fire.up", "Menu.Select 1"}));
    EXPECT_TRUE(t.log.Contains("OnPointerDown"));
    EXPECT_TRUE(t.log.Contains("Fire"));
}

// The point (960, 540) is inside both A and B and goes to B, the later sibling. Corner and Panel
// overlap at (50, 50) on canvases of equal sortingOrder, where the canvas later in the scene wins.
// A point off the canvas, x = -10, gives an empty name.
TEST(HitTest, TheTopmostTargetIsTheLastDrawn) {
    UiTestWorld t;
    // Front comes first in the scene but sorts above; within Back, later siblings draw over
    // earlier ones, children over their parent. Hidden, Ghost and Off would cover everything
    // but are inactive, not a raycast target, and disabled.
    t.Load(R"({"objects": [
      {"name": "Front", "components": [{"type": "Canvas", "fields": {"sortingOrder": 5}}], "children": [
        {"name": "Popup", "components": [
          {"type": "RectTransform", "fields": {"anchoredPosition": [600, 300], "sizeDelta": [200, 200]}},
          {"type": "Image"}]}]},
      {"name": "Back", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image"}], "children": [
          {"name": "A", "components": [
            {"type": "RectTransform", "fields": {"anchoredPosition": [-100, 0], "sizeDelta": [400, 400]}},
            {"type": "Image"}]},
          {"name": "B", "components": [
            {"type": "RectTransform", "fields": {"anchoredPosition": [100, 0], "sizeDelta": [400, 400]}},
            {"type": "Image"}]},
          {"name": "Hidden", "active": false, "components": [{"type": "Image"}]},
          {"name": "Ghost", "components": [{"type": "Image", "fields": {"raycastTarget": false}}]},
          {"name": "Off", "components": [{"type": "Image", "enabled": false}]}]}]},
      {"name": "Later", "components": [{"type": "Canvas"}], "children": [
        {"name": "Corner", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]}},
          {"type": "Image"}]}]}]})");
    // A covers x 660..1060, B 860..1260, both y 340..740; Popup 1460..1660 x 740..940.
    const std::pair<Vec2, const char*> cases[] = {
        {{700, 540}, "A"},     {{960, 540}, "B"},    {{1200, 540}, "B"}, {{1560, 840}, "Popup"},
        {{300, 900}, "Panel"}, {{50, 50}, "Corner"}, {{-10, 540}, ""},
    };
    for (const auto& [at, top] : cases)
        EXPECT_EQ(t.TopAt(at), top) << at.x << ", " << at.y;

    // RaycastAll returns the whole stack under the point from front to back, so its first entry
    // agrees with the topmost target checked above.
    std::vector<std::string> all;
    for (const UIRaycastHit& hit : t.ui.RaycastAll({960, 540}))
        all.push_back(hit.gameObject->name());
    EXPECT_EQ(all, (Calls{"B", "A", "Panel"}));

    // Turning the top canvas off uncovers what lies under it.
    t.Find("Front").GetComponent<Canvas>()->SetEnabled(false);
    // The change counts at the very next query, with no frame stepped in between.
    EXPECT_EQ(t.TopAt({1560, 840}), "Panel");
}

// The value is the pointer's share of the slider's width, (x - 460) / 1000: x = 710 gives 0.25,
// 1210 gives 0.75, and 2000 would give 1.54 but is held to 1.
TEST(Slider, PressingAndDraggingSetTheValueFromThePointer) {
    UiTestWorld t;
    // The slider spans x 460..1460; its background catches the pointer.
    t.Load(R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Volume", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [1000, 40]}},
          {"type": "Slider", "fields": {"fillRect": "Canvas/Volume/Fill", "onValueChanged": [
            {"target": "Menu", "component": "Menu", "method": "Volume"}]}}], "children": [
          {"name": "Background", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
            {"type": "Image"}]},
          {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"raycastTarget": false}}]}]}]},
      {"name": "Menu", "components": [{"type": "Menu"}]}]})");
    auto& slider = *t.Find("Canvas/Volume").GetComponent<Slider>();
    auto& fill = *t.Find("Canvas/Volume/Fill").GetComponent<RectTransform>();
    // The fill is sized through its right anchor, which follows the value: 0 is an empty bar, 1 a
    // full one.
    EXPECT_EQ(fill.anchorMax.x, 0);  // set from the value when the slider woke

    t.ui.PointerDown({710, 540});
    t.ui.PointerMove({1210, 530});
    t.ui.PointerMove({2000, 530});  // past the end
    t.ui.PointerMove({1900, 530});  // still past it: no change, no call
    t.ui.PointerUp({1900, 530});
    // One down and three moves make only three calls, because a call needs a changed value; the up
    // adds none.
    EXPECT_EQ(t.record->calls,
              (Calls{"Menu.Volume 0.250000", "Menu.Volume 0.750000", "Menu.Volume 1.000000"}));
    EXPECT_EQ(slider.value(), 1);
    EXPECT_EQ(fill.anchorMax.x, 1);

    t.record->calls.clear();
    // At x = 710 a working slider would drop to 0.25, so a value still at 1 shows that the press
    // was ignored.
    slider.interactable = false;
    t.ui.PointerDown({710, 540});
    t.ui.PointerUp({710, 540});
    EXPECT_EQ(slider.value(), 1);
    EXPECT_TRUE(t.record->calls.empty());
}

}  // namespace
