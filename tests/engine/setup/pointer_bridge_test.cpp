/*
 * Checks that scripted mouse and touch input reaches UI buttons as clicks. Each test plays an
 * InputScript into a fresh EngineWorld, runs a few frames and reads the call record, where the
 * button's onClick list leaves a line through Clicks. A click needs both press and release on the
 * button.
 */
#include <gtest/gtest.h>

#include "TestBindings.h"
#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/setup/Setup.h"
#include "engine/ui/UISystem.h"

using namespace engine;
using testing_support::CallRecord;

namespace {

class Clicks : public Component {
public:
    // The number comes from the scene's "argument", so "pressed 7" also shows that it was passed
    // on.
    void Pressed(int which) { world().Get<CallRecord>().Add("pressed " + std::to_string(which)); }
};

// A full engine world, as the program makes it, with a button in the middle of a 1920x1080
// screen.
struct EngineWorld {
    Log log{LogLevel::Error};
    std::unique_ptr<World> world;
    EngineWorld() {
        auto registry = std::make_shared<ClassRegistry>();
        RegisterEngineClasses(*registry);
        Class<Clicks>(*registry, "Clicks").Method("Pressed", &Clicks::Pressed);
        WorldSettings settings;
        settings.assetsDir = "/nonexistent-test-assets";
        world = std::make_unique<World>(registry, log, settings);
        InstallEngine(*world, EngineOptions{});
        world->Get<Input>().SetMap(testing_support::TestBindings());
        world->Add(std::make_unique<CallRecord>());
        world->Get<Input>().SetScreenSize(1920, 1080);
        world->Get<UISystem>().SetScreenSize(1920, 1080);
        auto& scenes = world->Get<SceneManager>();
        // Anchored to the centre with size 200 x 100, the button covers (860..1060, 490..590).
        scenes.AddSource("menu", R"({"objects": [
            {"name": "Game", "components": [{"type": "Clicks"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Play", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 100]}},
                {"type": "Image"},
                {"type": "Button", "fields": {"onClick": [
                  {"target": "Game", "component": "Clicks", "method": "Pressed", "argument": 7}]}}]}]}]})");
        scenes.LoadNow("menu");
    }
};

TEST(PointerBridge, AScriptedPressAndReleaseOnAButtonClicksIt) {
    struct Case {
        const char* what;
        Vec2 down, up;
        std::size_t clicks;
    };
    // The first case moves 10 pixels between press and release and still counts, since (970, 545)
    // is inside the button.
    for (Case c : {Case{"on the button", {960, 540}, {970, 545}, 1},
                   Case{"released off it", {960, 540}, {100, 100}, 0},
                   Case{"pressed off it", {100, 100}, {960, 540}, 0}}) {
        EngineWorld w;
        InputScript script;
        // Each move precedes its press or release, so that both happen at the intended point.
        script.At(1, InputEvent::PointerMove(c.down))
            .At(1, InputEvent::PointerDown(0))
            .At(3, InputEvent::PointerMove(c.up))
            .At(3, InputEvent::PointerUp(0));
        w.world->Get<Input>().Play(script);
        w.world->RunFrames(5, 0.02f);
        EXPECT_EQ(w.world->Get<CallRecord>().Matching("pressed 7").size(), c.clicks) << c.what;
    }
}

TEST(PointerBridge, ATapOnATouchScreenClicksToo) {
    EngineWorld w;
    InputScript script;
    script.At(1, InputEvent::TouchDown(4, {950, 530})).At(2, InputEvent::TouchUp(4, {950, 530}));
    w.world->Get<Input>().Play(script);
    w.world->RunFrames(4, 0.02f);
    // Comparing the whole record shows that one tap gives exactly one click.
    EXPECT_EQ(w.world->Get<CallRecord>().calls, (std::vector<std::string>{"pressed 7"}));
}

}  // namespace
