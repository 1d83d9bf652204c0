// The robot's jump in the shipped level, played with touches as a phone plays it: frames of a
// third of a second (a slow phone; the longest frame game time takes) lift it as high as frames
// of a fiftieth, while it walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

#include "ShippedLevel.h"

namespace {

struct Jump {
    float rise = 0;    // the highest point above where the press began
    float walked = 0;  // over the ground from the press on
};

// Walks up the street on the stick, stops, walks on to the right, and taps JUMP with a second
// finger, every frame `frame` seconds long.
Jump WalkAndTapJump(float frame) {
    game_testing::ShippedLevel level({.screenWidth = 1280, .screenHeight = 720, .play = true});
    engine::Input& input = level.input();
    auto run = [&](float seconds) {
        level.world->RunFrames(std::max(1, static_cast<int>(std::ceil(seconds / frame - 1e-3f))),
                               frame);
    };
    // Where the live layout shows the stick and JUMP.
    auto& ui = level.world->Get<engine::UISystem>();
    const auto stickRect = ui.ScreenRect(level.Find("Canvas/Controls/Joystick"));
    const auto jumpRect =
        ui.ScreenRect(level.Find("Canvas/Controls/Robot Buttons/Attack/robot/Jump"));
    if (!stickRect || !jumpRect) {
        ADD_FAILURE() << "the stick or JUMP is not on screen";
        return {};
    }
    const engine::Vec2 stick = stickRect->center();
    input.Feed(engine::InputEvent::TouchDown(1, stick));
    input.Feed(engine::InputEvent::TouchMove(1, stick + engine::Vec2{0, 50}));
    run(2.5f);
    input.Feed(engine::InputEvent::TouchUp(1, stick + engine::Vec2{0, 50}));
    run(1.5f);
    input.Feed(engine::InputEvent::TouchDown(1, stick));
    input.Feed(engine::InputEvent::TouchMove(1, stick + engine::Vec2{10, 50}));
    run(0.5f);
    const engine::Vec3 start = level.At("robot");
    const engine::Vec2 jump = jumpRect->center();
    input.Feed(engine::InputEvent::TouchDown(2, jump));
    Jump seen;
    for (float t = 0; t < 1.5f; t += frame) {
        level.world->RunFrames(1, frame);
        if (t < 0.3f && t + frame >= 0.3f) input.Feed(engine::InputEvent::TouchUp(2, jump));
        seen.rise = std::max(seen.rise, level.At("robot").y - start.y);
    }
    const engine::Vec3 end = level.At("robot");
    seen.walked = std::hypot(end.x - start.x, end.z - start.z);
    return seen;
}

TEST(LevelJump, AThirdOfASecondAFrameJumpsAsHighAsFiftyFramesASecondWhileWalking) {
    const Jump fast = WalkAndTapJump(game_testing::ShippedLevel::kFrame);
    EXPECT_GT(fast.rise, 3.0f);
    for (float frame : {0.1f, 0.25f, 1.0f / 3.0f}) {
        SCOPED_TRACE(frame);
        const Jump slow = WalkAndTapJump(frame);
        EXPECT_NEAR(slow.rise, fast.rise, 0.15f * fast.rise);
        EXPECT_GT(slow.walked, 1.5f) << "and it kept walking";
    }
}

}  // namespace
