/*
 * Runs the free camera and the click counter without a window, feeding input events by hand and
 * stepping frames of chosen length so that the results can be predicted. An event is fed first and
 * takes effect in the frames stepped after it. The counter is called directly, then through its
 * registered method inside the world's guard, to show that a failing click is contained.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "app/ClickCounter.h"
#include "engine/input/Input.h"
#include "engine/input/InputSetup.h"
#include "engine/render/FreeCamera.h"
#include "engine/render/RenderSetup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISetup.h"

using namespace engine;
using app::ClickCounter;
using testing_support::TestWorld;

namespace {

void RegisterAll(ClassRegistry& registry) {
    RegisterRenderClasses(registry);
    RegisterUIClasses(registry);
    app::RegisterDemoClasses(registry);
}

struct CameraWorld : TestWorld {
    // The base is built first, so the world exists when input is installed in it.
    CameraWorld() : TestWorld(RegisterAll), input(InstallInput(*world)) {
        InstallUI(*world);
        Load(R"({"objects": [{"name": "Eye", "position": [0, 10, 0], "components": [
            {"type": "FreeCamera", "fields": {"moveSpeed": 10, "turnSpeed": 90}}]}]})");
        eye = &Find("Eye").transform();
    }
    // Holds `key` for `seconds` of frames of 0.1 s.
    void Hold(Key key, float seconds) {
        input.Feed(InputEvent::KeyDown(key));
        // Adding 0.5 rounds to the nearest whole frame, so a product just under 10 still gives 10
        // frames.
        Step(static_cast<int>(seconds * 10 + 0.5f), 0.1f);
        input.Feed(InputEvent::KeyUp(key));
        Step(1, 0.1f);  // the release is seen a frame later
    }
    Input& input;
    Transform* eye;
};

TEST(FreeCamera, KeysMoveAlongTheViewAndTurnIt) {
    CameraWorld t;
    t.Step();
    t.Hold(Key::W, 1);
    // The tolerance is one frame's travel, 10 m/s * 0.1 s = 1 m, plus a little for rounding.
    EXPECT_NEAR(t.eye->position().z, 10, 1.01f) << "a second forward at 10 m/s";
    EXPECT_NEAR(t.eye->position().x, 0, 1e-4f);
    EXPECT_NEAR(t.eye->position().y, 10, 1e-4f);

    // A second of E turns it 90 degrees to the right, so forward becomes +X.
    t.Hold(Key::E, 1);
    // A frame turns it by 9 degrees; one frame too many still leaves x at cos 9 = 0.988, within
    // the tolerance.
    EXPECT_NEAR(t.eye->forward().x, 1, 0.05f);
    Vec3 before = t.eye->position();
    t.Hold(Key::Up, 0.5f);
    EXPECT_NEAR(t.eye->position().x - before.x, 5, 1.01f);
    before = t.eye->position();
    t.Hold(Key::R, 0.5f);
    EXPECT_NEAR(t.eye->position().y - before.y, 5, 1.01f) << "R rises straight up";
}

TEST(FreeCamera, DraggingTheMouseTurnsItAndPitchStopsShortOfStraightDown) {
    CameraWorld t;
    t.Step();
    t.input.Feed(InputEvent::PointerMove({100, 100}));
    t.input.Feed(InputEvent::PointerDown(1));
    // This frame takes in the press at (100, 100), so the next move is a drag of 2100 pixels down.
    t.Step();
    // Down the screen by far more than a right angle's worth.
    t.input.Feed(InputEvent::PointerMove({100, -2000}));
    t.Step(2);
    Vec3 forward = t.eye->forward();
    // Below -0.99 is within about 8 degrees of straight down.
    EXPECT_LT(forward.y, -0.99f) << "looks down";
    EXPECT_GT(forward.y, -1.0f) << "but not straight down";
}

TEST(ClickCounter, ShowsTheCountInItsMessageAndAMissingLabelStopsOnlyThatClick) {
    TestWorld t(RegisterAll);
    t.Load(R"json({"objects": [
      {"name": "Label", "components": [{"type": "Text", "fields": {"text": "none yet"}}]},
      {"name": "Counter", "components": [{"type": "ClickCounter", "fields": {
        "label": "Label", "message": "{count} clicks ({count})"}}]}]})json");
    auto* counter = t.Find("Counter").GetComponent<ClickCounter>();
    counter->Count();
    counter->Count();
    // The count replaces both places in the message, not just the first.
    EXPECT_EQ(t.Find("Label").GetComponent<Text>()->text, "2 clicks (2)");

    t.world->Destroy(t.Find("Label"));
    t.Step();
    const MethodInfo* count = counter->classInfo()->FindMethod("Count");
    // Stops the test here if the method is not registered, since the next line calls through the
    // pointer.
    ASSERT_NE(count, nullptr);
    // With the label gone the call cannot finish: the guard returns false and logs a warning
    // naming the object, component and method.
    bool finished = t.world->Guard(*counter, "Count", [&] { count->call(*counter, Arg{}); });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(t.log.Contains("Counter/ClickCounter.Count", LogLevel::Warning));
}

}  // namespace
