#include <gtest/gtest.h>

#include "engine/render/FramePacer.h"

using namespace engine;
using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

namespace {

const Clock::time_point kStart = Clock::time_point(std::chrono::hours(1));

TEST(FramePacer, StepsByTheRealTimeBetweenFrames) {
    FramePacer pacer(60);
    EXPECT_NEAR(pacer.BeginFrame(kStart), 1.0f / 60, 1e-6f) << "the first frame has no past";
    EXPECT_NEAR(pacer.BeginFrame(kStart + milliseconds(20)), 0.020f, 1e-6f);
    EXPECT_NEAR(pacer.BeginFrame(kStart + milliseconds(70)), 0.050f, 1e-6f);
}

TEST(FramePacer, HoldsTheTargetRateOnASteadyGridAndMovesItAfterAHitch) {
    FramePacer pacer(50);  // 20 ms a frame
    pacer.BeginFrame(kStart);
    EXPECT_EQ(pacer.NextFrameAt(), kStart + milliseconds(20));
    // A frame that started a little late does not push the next one back.
    pacer.BeginFrame(kStart + milliseconds(23));
    EXPECT_EQ(pacer.NextFrameAt(), kStart + milliseconds(40));
    // One that started a whole frame late starts a new grid instead of a burst of frames.
    pacer.BeginFrame(kStart + milliseconds(100));
    EXPECT_EQ(pacer.NextFrameAt(), kStart + milliseconds(120));
}

TEST(FramePacer, WithoutALimitNeverWaits) {
    FramePacer pacer(0);
    pacer.BeginFrame(kStart);
    EXPECT_FALSE(pacer.NextFrameAt().has_value());
    EXPECT_NEAR(pacer.BeginFrame(kStart + milliseconds(5)), 0.005f, 1e-6f);
}

TEST(FramePacer, TheFirstFrameAfterAPauseGetsOneFrameNotThePause) {
    FramePacer pacer(30);
    pacer.BeginFrame(kStart);
    pacer.BeginFrame(kStart + milliseconds(33));
    pacer.Pause();
    EXPECT_FALSE(pacer.NextFrameAt().has_value()) << "a paused loop waits for events, not time";
    float delta = pacer.BeginFrame(kStart + std::chrono::minutes(5));
    EXPECT_NEAR(delta, 1.0f / 30, 1e-6f);
    EXPECT_NEAR(pacer.BeginFrame(kStart + std::chrono::minutes(5) + milliseconds(40)), 0.040f,
                1e-6f);
}

}  // namespace
