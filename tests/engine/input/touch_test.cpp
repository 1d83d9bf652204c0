/*
 * Follows fingers through their phases by printing the touches of a frame as one string and
 * comparing whole runs of frames. Scripts supply the finger events under device ids such as 70 or
 * 500, while the game sees small ids that are reused. The rules tested are that a finger shows one
 * phase per frame, that moves within a frame are merged, and that an ended finger keeps its id
 * until the next frame.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "InputFixture.h"

using namespace engine;
using input_testing::InputWorld;

namespace {

// Every touch of a frame as "id:phase@x,y+dx,dy", separated by spaces.
std::string Touches(Input& in) {
    // A frame without touches gives an empty string, which is how the expected lists below show
    // it.
    std::ostringstream out;
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch t = in.GetTouch(i);
        out << (i ? " " : "") << t.fingerId << ":" << ToString(t.phase) << "@" << t.position.x
            << "," << t.position.y << "+" << t.deltaPosition.x << "," << t.deltaPosition.y;
    }
    return out.str();
}

using Frames = std::vector<std::string>;

TEST(InputTouch, AFingerGoesThroughItsPhasesOnePerFrame) {
    InputWorld w(Touches);
    InputScript script;
    // The two moves in frame 2 merge into one step from (10, 20) to (16, 18), a delta of (6, -2).
    // Finger 15 never came down, so its move is dropped. The finger that lands in frame 6 and
    // moves before that frame is seen begins where it ended up, (3, 1), with no delta.
    script.At(1, InputEvent::TouchDown(70, {10, 20}))
        .At(2, InputEvent::TouchMove(70, {12, 20}))
        .At(2, InputEvent::TouchMove(15, {99, 99}))  // a finger that is not down
        .At(2, InputEvent::TouchMove(70, {16, 18}))
        .At(4, InputEvent::TouchUp(70, {17, 18}))
        .At(6, InputEvent::TouchDown(70, {1, 1}))
        .At(6, InputEvent::TouchMove(70, {3, 1}))
        .At(7, InputEvent::TouchCancel(70, {3, 1}));
    w.input.Play(script);
    w.Step(8);
    EXPECT_EQ(w.probe.update,
              (Frames{"0:Began@10,20+0,0", "0:Moved@16,18+6,-2", "0:Stationary@16,18+0,0",
                      "0:Ended@17,18+1,0", "", "0:Began@3,1+0,0", "0:Canceled@3,1+0,0", ""}));
}

TEST(InputTouch, FingersTakeTheLowestFreeIdAndKeepTheirOrder) {
    InputWorld w(Touches);
    InputScript script;
    script.At(1, InputEvent::TouchDown(500, {1, 1}))
        .At(2, InputEvent::TouchDown(501, {2, 2}))
        .At(3, InputEvent::TouchUp(500, {1, 1}))
        .At(3, InputEvent::TouchDown(502, {3, 3}))  // the ended finger still holds id 0 now
        .At(4, InputEvent::TouchDown(503, {4, 4}));
    w.input.Play(script);
    w.Step(4);
    EXPECT_EQ(w.probe.update[2], "0:Ended@1,1+0,0 1:Stationary@2,2+0,0 2:Began@3,3+0,0");
    // Id 0 is free again in frame 4 and goes to the new finger, which still comes last: the list
    // is ordered by arrival, not by id.
    EXPECT_EQ(w.probe.update[3], "1:Stationary@2,2+0,0 2:Stationary@3,3+0,0 0:Began@4,4+0,0");
}

TEST(InputTouch, ATapBetweenTwoFramesBeginsInOneAndEndsInTheNext) {
    InputWorld w(Touches);
    InputScript script;
    // Down, up and down again, all between frames 1 and 2; and a finger that lifts and comes
    // down again between frames 4 and 5.
    script.At(2, InputEvent::TouchDown(9, {5, 5}))
        .At(2, InputEvent::TouchUp(9, {6, 5}))
        .At(2, InputEvent::TouchDown(9, {7, 7}))
        .At(5, InputEvent::TouchUp(9, {8, 7}))
        .At(5, InputEvent::TouchDown(9, {1, 1}));
    w.input.Play(script);
    w.Step(6);
    // The three events given for frame 2 are spread over frames 2, 3 and 4, so no phase is lost
    // even though the tap was over before the first of them.
    EXPECT_EQ(w.probe.update, (Frames{"", "0:Began@5,5+0,0", "0:Ended@6,5+1,0", "0:Began@7,7+0,0",
                                      "0:Ended@8,7+1,0", "0:Began@1,1+0,0"}));
}

TEST(InputTouch, AskingForATouchThatIsNotThereStopsTheHandler) {
    // An index equal to the count is one past the last touch. The error stops the probe's handler
    // before it stores a string.
    InputWorld w([](Input& in) { return std::to_string(in.GetTouch(in.touchCount()).fingerId); });
    w.input.Feed(InputEvent::TouchDown(1, {0, 0}));
    w.Step();
    EXPECT_TRUE(w.probe.update.empty());
    EXPECT_TRUE(w.t.log.Contains("touch 1 asked for, 1 on the screen", LogLevel::Warning));
    // Called outside a handler, the same mistake reaches the caller as an exception.
    EXPECT_THROW(w.input.GetTouch(-1), IndexOutOfRange);
}

}  // namespace
