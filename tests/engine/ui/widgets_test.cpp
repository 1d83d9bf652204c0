/*
 * Widget state is checked from its source to what is handed on for drawing. Markup is parsed into
 * styled runs, fill amounts and slider values are clamped, and scene JSON is turned into typed
 * fields or refused with a message. The last test brings these together in the draw list, where
 * order, visibility and screen scale are applied. Tests that need objects load a scene into their
 * own UiTestWorld; the markup tests need no world.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestWorld.h"
#include "engine/ui/RichText.h"

using namespace engine;
using ui_test::UiTestWorld;

namespace engine {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in TextRun's own
// namespace. Moved into the unnamed namespace below, it would not be found and a failed comparison
// of runs would print far less readable output.
void PrintTo(const TextRun& run, std::ostream* out) {
    *out << "\"" << run.text << "\" size " << run.size << " rgba " << run.color.r << " "
         << run.color.g << " " << run.color.b << " " << run.color.a << (run.bold ? " bold" : "")
         << (run.italic ? " italic" : "");
}
}  // namespace engine

namespace {

using Calls = std::vector<std::string>;

// The default colour equals the Color{} given to ParseRichText in the table below, so a row names
// a colour only where a tag sets one.
TextRun Styled(std::string text, float size, Color color = {}, bool bold = false,
               bool italic = false) {
    return TextRun{std::move(text), size, color, bold, italic};
}

// Every row is parsed with base size 14 and the default colour. Tags nest, and closing one
// restores what was in force around it: in the row with sizes 40 and 20, "c" returns to 40 and "d"
// to 14.
TEST(RichText, SizeAndStyleMarkupBecomesRuns) {
    const Color red{1, 0, 0, 1};
    // The last two hex digits of #00FF0080 are the alpha: 80 in hex is 128 of 255. It is written
    // as that division because the runs are compared with ==.
    const Color clearGreen{0, 1, 0, 128.0f / 255};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // Empty text gives no runs at all, not one empty run. A tag that is not accepted stays in the
    // text whole, along with the closing tag that would have matched it, as the <size=big> row
    // shows.
    const Case cases[] = {
        {"", {}},
        {"plain", {Styled("plain", 14)}},
        {"<size=35>42%</size>", {Styled("42%", 35)}},
        {"Get <size=40>big</size> now",
         {Styled("Get ", 14), Styled("big", 40), Styled(" now", 14)}},
        {"<size=40>a<size=20>b</size>c</size>d",
         {Styled("a", 40), Styled("b", 20), Styled("c", 40), Styled("d", 14)}},
        {"<color=red>R</color><color=#00FF0080>G</color>",
         {Styled("R", 14, red), Styled("G", 14, clearGreen)}},
        {"<b>bold <i>both</i></b>",
         {Styled("bold ", 14, {}, true), Styled("both", 14, {}, true, true)}},
        // Runs of the same style merge; empty ones vanish.
        {"a<size=14>b</size><b></b>c", {Styled("abc", 14)}},
        // Left open, a tag runs to the end.
        {"x<size=30>y", {Styled("x", 14), Styled("y", 30)}},
        // What is not our markup stays text.
        {"<u>u</u> 1 < 2 <size=big>s</size>", {Styled("<u>u</u> 1 < 2 <size=big>s</size>", 14)}},
        {"<size=0>z", {Styled("<size=0>z", 14)}},
        {"<b>x</size></b>", {Styled("x</size>", 14, {}, true)}},  // closes nothing that is open
        {"<color=#GG0000>c", {Styled("<color=#GG0000>c", 14)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRichText(c.text, 14, Color{}), c.runs) << c.text;
}

// The widget's fontSize and color are the base that markup works from: the tag replaces the size
// 20 with 40 but leaves the blue. With richText off the same string is one run at size 20, tags
// included, and the switch takes effect on the next Runs() call.
TEST(RichText, TextWidgetsReadMarkupOnlyWhenAskedTo) {
    Text text;
    text.text = "<size=40>40</size>";
    text.fontSize = 20;
    text.color = Color{0, 0, 1, 1};
    EXPECT_EQ(text.Runs(), (std::vector<TextRun>{Styled("40", 40, text.color)}));
    text.richText = false;
    EXPECT_EQ(text.Runs(), (std::vector<TextRun>{Styled("<size=40>40</size>", 20, text.color)}));
}

// NaN has a row of its own because it compares false with every number and can slip through an
// ordinary clamp; here it must read back as 0.
TEST(Image, FillAmountIsHeldTo0To1) {
    const std::pair<float, float> cases[] = {{-0.5f, 0}, {0, 0},    {0.25f, 0.25f},
                                             {1, 1},     {1.7f, 1}, {std::nanf(""), 0}};
    UiTestWorld t;
    t.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Health", "components": [{"type": "Image", "fields": {"fillAmount": 2.5}}]}]}]})");
    auto& image = *t.Find("Canvas/Health").GetComponent<Image>();
    EXPECT_EQ(image.fillAmount(), 1);  // as scene data wrote it, read back clamped
    for (const auto& [set, read] : cases) {
        image.SetFillAmount(set);
        EXPECT_EQ(image.fillAmount(), read) << set;
        // The image is the scene's only widget, so front() is its draw item. The renderer's copy
        // has to be clamped as well, not just what the getter returns.
        EXPECT_EQ(t.ui.BuildDrawList().front().fillAmount, read) << set;
    }
}

// Listeners hear the value after clamping, and only when it differs from the one before: -1
// arrives as 0, and the second 0.5 is silent.
TEST(Slider, ValueIsClampedAndChangesAreAnnounced) {
    UiTestWorld t;
    t.Load(R"({"objects": [
      {"name": "Loading", "components": [{"type": "Slider", "fields": {"value": 3, "onValueChanged": [
        {"target": "Menu", "component": "Menu", "method": "Volume"}]}}]},
      {"name": "Menu", "components": [{"type": "Menu"}]}]})");
    auto& slider = *t.Find("Loading").GetComponent<Slider>();
    EXPECT_EQ(slider.value(), 1);
    std::vector<float> heard;
    // std::get throws if the argument holds another type, so this also checks that the slider
    // passes a float.
    slider.onValueChanged.AddListener([&](const Arg& v) { heard.push_back(std::get<float>(v)); });

    slider.SetValue(0.5f);
    slider.SetValue(0.5f);  // no change, no call
    slider.SetValue(-1);
    slider.SetValueWithoutNotify(0.3f);
    EXPECT_EQ(slider.value(), 0.3f);
    // The record was never cleared after loading, so a list that starts at 0.5 also shows that
    // cutting the scene's 3 down to 1 made no call. The quiet 0.3 is missing from both lists.
    EXPECT_EQ(t.record->calls, (Calls{"Menu.Volume 0.500000", "Menu.Volume 0.000000"}));
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 0}));

    // A loading bar filled by small steps ends at exactly 1.
    for (int frame = 0; frame < 600; ++frame)
        slider.SetValue(slider.value() + 0.02f * 0.1f);
    // Starting from 0.3, steps of 0.002 need about 350 frames to reach 1; the remaining 250 push
    // against the limit and must not move it.
    EXPECT_EQ(slider.value(), 1.0f);
}

// Enum fields are written in scene data by the name of their value, and a colour may leave out its
// alpha, which then becomes 1.
TEST(SceneData, WidgetFieldsLoadByName) {
    UiTestWorld t;
    t.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "components": [{"type": "Text", "fields": {
          "text": "Level 1", "fontSize": 40, "alignment": "MiddleCenter", "color": [1, 0, 0], "raycastTarget": false}}]},
        {"name": "Icon", "components": [{"type": "Image", "fields": {
          "sprite": "weapon 2", "fillMethod": "Radial360", "fillAmount": 0.5}}]},
        {"name": "Blank", "components": [{"type": "Image", "fields": {"sprite": null}}]}]}]})");
    auto& title = *t.Find("Canvas/Title").GetComponent<Text>();
    EXPECT_EQ(title.text, "Level 1");
    EXPECT_EQ(title.fontSize, 40);
    EXPECT_EQ(title.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(title.color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(title.raycastTarget);
    auto& icon = *t.Find("Canvas/Icon").GetComponent<Image>();
    EXPECT_EQ(icon.sprite, Sprite{"weapon 2"});
    EXPECT_EQ(icon.fillMethod, FillMethod::Radial360);
    // A null sprite is accepted and means none, whereas the number 3 in the table below is an
    // error.
    EXPECT_TRUE(t.Find("Canvas/Blank").GetComponent<Image>()->sprite.empty());

    // Each expected message starts with the object's name, so whoever wrote the scene can tell
    // which entry to mend. The first stops partway through the list of allowed values, so later
    // names in that list are not pinned down.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"objects": [{"name": "T", "components": [{"type": "Text", "fields": {"alignment": "Middle"}}]}]})",
         "T: unknown value \"Middle\" (one of: UpperLeft, UpperCenter"},
        {R"({"objects": [{"name": "I", "components": [{"type": "Image", "fields": {"sprite": "../secret"}}]}]})",
         "I: bad sprite name \"../secret\""},
        {R"({"objects": [{"name": "I", "components": [{"type": "Image", "fields": {"sprite": 3}}]}]})",
         "I: expected a sprite name, found number"},
    };
    for (const auto& [scene, message] : bad) {
        UiTestWorld u;
        u.scenes().AddSource("bad", scene);
        try {
            u.scenes().LoadNow("bad");
            // Reached only when LoadNow returns normally; without it, a bad scene that loads would
            // pass unnoticed.
            ADD_FAILURE() << scene << ": loaded";
        } catch (const LoadError& error) {
            // The expected text may stand anywhere in the message, so wording around it is free to
            // change.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

// Hud comes first in the scene but has sortingOrder 2, so its Score is drawn after everything in
// World. UnderInner is active and enabled itself, yet is left out because the canvas nearest above
// it, Inner, is disabled; the enabled World canvas further up does not take it over.
TEST(DrawList, CanvasesInSortingOrderWidgetsInHierarchyOrderOnlyWhatIsShown) {
    UiTestWorld t;
    t.Load(R"({"objects": [
      {"name": "Hud", "components": [{"type": "Canvas", "fields": {"sortingOrder": 2}}], "children": [
        {"name": "Score", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [400, 100]}},
          {"type": "Text", "fields": {"text": "Score <size=60>120</size>", "fontSize": 30, "alignment": "UpperLeft"}}]}]},
      {"name": "World", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [
          {"type": "Image", "fields": {"sprite": "bar", "color": [0, 1, 0, 0.5], "fillAmount": 0.4, "fillMethod": "Vertical"}}],
         "children": [
          {"name": "Frame", "components": [{"type": "Image"}]},
          {"name": "Hidden", "active": false, "components": [{"type": "Image"}]},
          {"name": "Off", "components": [{"type": "Image", "enabled": false}]},
          {"name": "Inner", "components": [{"type": "Canvas", "enabled": false}],
           "children": [{"name": "UnderInner", "components": [{"type": "Image"}]}]}]},
        {"name": "Last", "components": [{"type": "Text", "fields": {"text": "x"}}]}]}]})");
    // Half of 1920 x 1080 each way, so rectangles and text sizes below come out at half their
    // scene values.
    t.ui.SetScreenSize(960, 540);
    std::vector<DrawItem> items = t.ui.BuildDrawList();
    std::vector<std::string> names;
    for (const DrawItem& item : items)
        names.push_back(item.object->name());
    EXPECT_EQ(names, (Calls{"Bar", "Frame", "Last", "Score"}));

    const DrawItem& bar = items[0];
    EXPECT_EQ(bar.kind, DrawItem::Kind::Image);
    // Bar gives no RectTransform in the scene and fills its canvas, here the whole screen in
    // pixels.
    EXPECT_EQ(bar.rect, (Rect{0, 0, 960, 540}));
    EXPECT_EQ(bar.sprite, "bar");
    EXPECT_EQ(bar.color, (Color{0, 1, 0, 0.5f}));
    EXPECT_FLOAT_EQ(bar.fillAmount, 0.4f);
    EXPECT_EQ(bar.fillMethod, FillMethod::Vertical);
    EXPECT_EQ(bar.sortingOrder, 0);

    // Text sizes come scaled to the screen: half size here.
    const DrawItem& score = items[3];
    EXPECT_EQ(score.kind, DrawItem::Kind::Text);
    // The rectangle is left, bottom, width, height. A 400 x 100 box pinned to the top left becomes
    // 200 x 50, and its bottom edge is at 540 - 50 = 490.
    EXPECT_EQ(score.rect, (Rect{0, 490, 200, 50}));
    // The scale reaches sizes set by markup as well as the widget's own: 30 becomes 15 and the
    // tag's 60 becomes 30.
    EXPECT_EQ(score.runs, (std::vector<TextRun>{Styled("Score ", 15), Styled("120", 30)}));
    EXPECT_EQ(score.alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(score.sortingOrder, 2);

    // Switching off the object that holds a canvas removes everything under it, which leaves Score
    // alone in a newly built list.
    t.Find("World").SetActive(false);
    EXPECT_EQ(t.ui.BuildDrawList().size(), 1u);
}

}  // namespace
