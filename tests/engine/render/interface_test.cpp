#include <gtest/gtest.h>

#include "GlFixture.h"
#include "engine/ui/Overlay.h"

using namespace engine;
using render_test::Brightness;
using render_test::GlScene;
using render_test::GlTest;
using render_test::Mean;

namespace {

// A 100 x 100 white image in the middle of the 320 x 240 screen (110..210, 70..170), over a
// black sky.
std::string ImageScene(const std::string& imageFields) {
    return R"({"objects": [
      {"name": "Eye", "components": [{"type": "Camera", "fields": {"clearColor": [0, 0, 0]}}]},
      {"name": "Canvas", "components": [
        {"type": "Canvas", "fields": {"referenceWidth": 320, "referenceHeight": 240}}], "children": [
        {"name": "Picture", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
          {"type": "Image", "fields": )" +
           imageFields + "}]}]}]}";
}

// Which of eight 10 x 10 patches of the image are lit. The patches sit 35 pixels from its
// centre in the middles of the eight octants, clockwise from straight up, so that none of them
// straddles a fill's edge.
std::string LitOctants(const Picture& frame) {
    const int offsets[8][2] = {{13, 32},   {32, 13},   {32, -13}, {13, -32},
                               {-13, -32}, {-32, -13}, {-32, 13}, {-13, 32}};
    std::string lit;
    for (const auto& o : offsets) {
        int x = 160 + o[0], y = 120 + o[1];
        lit += Brightness(Mean(frame, x - 5, y - 5, x + 5, y + 5)) > 0.5f ? '#' : '.';
    }
    return lit;
}

class Interface : public GlTest {};

TEST_F(Interface, AFilledImageShowsTheRightPartOfItself) {
    struct Case {
        const char* fields;
        const char* lit;  // octants, clockwise from straight up
    };
    const Case cases[] = {
        {R"({"fillAmount": 1})", "########"},
        {R"({"fillAmount": 0.5, "fillMethod": "Horizontal"})", "....####"},
        {R"({"fillAmount": 0.5, "fillMethod": "Vertical"})", "..####.."},
        // A quarter and three quarters of a turn clockwise from straight up, round the centre.
        {R"({"fillAmount": 0.25, "fillMethod": "Radial360"})", "##......"},
        {R"({"fillAmount": 0.75, "fillMethod": "Radial360"})", "######.."},
        // Half of a half turn round the middle of the left edge: the upper half.
        {R"({"fillAmount": 0.5, "fillMethod": "Radial180"})", "##....##"},
        // Half of a quarter turn round the bottom-left corner: above the diagonal.
        {R"({"fillAmount": 0.5, "fillMethod": "Radial90"})", "#....###"},
        {R"({"fillAmount": 0})", "........"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        GlScene scene(ImageScene(c.fields));
        Picture frame = scene.Draw();
        EXPECT_EQ(LitOctants(frame), c.lit);
        EXPECT_LT(Brightness(Mean(frame, 100, 180, 220, 200)), 0.01f) << "nothing outside";
    }
}

TEST_F(Interface, ASpriteWithoutAPictureIsDrawnInItsNamesColourTintedByTheImage) {
    GlScene scene(ImageScene(R"({"sprite": "heart", "color": [1, 1, 1, 1]})"));
    Picture frame = scene.Draw();
    Color want = UiRenderer::ColorOfName("heart");
    Color got = Mean(frame, 130, 90, 190, 150);
    EXPECT_NEAR(got.r, want.r, 0.02f);
    EXPECT_NEAR(got.g, want.g, 0.02f);
    EXPECT_NEAR(got.b, want.b, 0.02f);
    EXPECT_NE(UiRenderer::ColorOfName("heart"), UiRenderer::ColorOfName("coin"));
    EXPECT_EQ(scene.log.Find("sprite \"heart\"").size(), 1u);
    scene.Draw();
    EXPECT_EQ(scene.log.Find("sprite \"heart\"").size(), 1u) << "reported once";
}

TEST_F(Interface, OverlayLabelsCountFromTheTopLeftAndTextFollowsItsAlignment) {
    GlScene scene(ImageScene(R"({"color": [0, 0, 0, 0]})"));
    Overlay& overlay = scene.world->Get<Overlay>();
    auto drawLabel = [&](Rect rect, TextAnchor alignment) {
        scene.renderer.Render(scene.system, scene.target);
        overlay.BeginGUI();
        overlay.Label(rect, "MMMM", 20, Color{1, 1, 1, 1}, alignment);
        scene.interface.Draw({}, overlay.labels(), scene.target);
        return scene.target.Read();
    };
    // A 320 x 30 label at the top of the screen; screen rows 210..240.
    Picture left = drawLabel(Rect{0, 0, 320, 30}, TextAnchor::UpperLeft);
    EXPECT_GT(Brightness(Mean(left, 0, 210, 80, 240)), 0.1f);
    EXPECT_LT(Brightness(Mean(left, 160, 210, 320, 240)), 0.01f);
    EXPECT_LT(Brightness(Mean(left, 0, 0, 320, 200)), 0.01f) << "nothing lower down";

    Picture right = drawLabel(Rect{0, 0, 320, 30}, TextAnchor::UpperRight);
    EXPECT_LT(Brightness(Mean(right, 0, 210, 160, 240)), 0.01f);
    EXPECT_GT(Brightness(Mean(right, 240, 210, 320, 240)), 0.1f);

    Picture middle = drawLabel(Rect{0, 0, 320, 240}, TextAnchor::MiddleCenter);
    EXPECT_GT(Brightness(Mean(middle, 120, 105, 200, 135)), 0.1f);
    EXPECT_LT(Brightness(Mean(middle, 0, 200, 320, 240)), 0.01f);
}

TEST_F(Interface, LongTextWrapsAtTheWidthOfItsRect) {
    GlScene scene(ImageScene(R"({"color": [0, 0, 0, 0]})"));
    Overlay& overlay = scene.world->Get<Overlay>();
    scene.renderer.Render(scene.system, scene.target);
    overlay.BeginGUI();
    overlay.Label(Rect{0, 0, 100, 240}, "MMM MMM MMM MMM", 20, Color{1, 1, 1, 1});
    scene.interface.Draw({}, overlay.labels(), scene.target);
    Picture frame = scene.target.Read();
    EXPECT_LT(Brightness(Mean(frame, 100, 0, 320, 240)), 0.01f) << "nothing past the width";
    // Words of about 45 pixels, two to a line of 23 pixels: two lines.
    EXPECT_GT(Brightness(Mean(frame, 0, 240 - 46, 100, 240 - 23)), 0.1f);
    EXPECT_LT(Brightness(Mean(frame, 0, 0, 100, 240 - 48)), 0.01f);
}

}  // namespace
