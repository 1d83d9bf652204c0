#include <gtest/gtest.h>

#include "UiTestWorld.h"

using namespace engine;
using ui_test::UiTestWorld;

namespace {

// A readout along the top of the screen, sized from the screen as such readouts are.
class Readout : public Component {
public:
    std::string text = "hello";
    void OnGUI() override {
        auto& ui = world().Get<UISystem>();
        int h = ui.screenHeight();
        world().Get<Overlay>().Label(
            Rect{0, 0, static_cast<float>(ui.screenWidth()), static_cast<float>(h * 2 / 100)}, text,
            h * 2 / 10, Color{0, 0, 0.5f, 1});
    }
};

TEST(Overlay, LabelsOfTheLastPassAreKeptUntilTheNextBegins) {
    UiTestWorld t;
    GameObject& o = t.world->CreateObject("Fps");
    auto& readout = o.AddComponent<Readout>();
    auto& overlay = t.world->Get<Overlay>();
    t.Step();  // OnGUI runs once the behaviour has started

    overlay.RunPass(*t.world);
    ASSERT_EQ(overlay.labels().size(), 1u);
    const OverlayLabel& label = overlay.labels()[0];
    EXPECT_EQ(label.rect, (Rect{0, 0, 1920, 21}));
    EXPECT_EQ(label.fontSize, 216);
    EXPECT_EQ(label.text, "hello");
    EXPECT_EQ(label.color, (Color{0, 0, 0.5f, 1}));
    EXPECT_EQ(label.alignment, TextAnchor::UpperLeft);

    // Frames without a GUI pass leave the labels for the renderer.
    t.Step(3);
    EXPECT_EQ(overlay.labels().size(), 1u);

    readout.text = "again";
    overlay.RunPass(*t.world);
    ASSERT_EQ(overlay.labels().size(), 1u);
    EXPECT_EQ(overlay.labels()[0].text, "again");

    readout.SetEnabled(false);
    overlay.RunPass(*t.world);
    EXPECT_TRUE(overlay.labels().empty());
}

}  // namespace
