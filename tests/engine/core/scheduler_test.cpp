/*
 * Drives delayed calls, coroutine sequences and the frame clock by stepping a small world by hand
 * and reading back what ran. A single component does the work: its methods append to the world's
 * CallRecord, some with the frame number, so a test can tell both whether and when something
 * happened. Delays count game time, which timeScale slows or stops, while NextFrame counts frames
 * whatever the scale. The frame length given to Step decides on which frame a delay falls due.
 */
#include <gtest/gtest.h>

#include <limits>

#include "TestWorld.h"

using namespace engine;
using testing_support::CallRecord;
using testing_support::TestWorld;

namespace {

class Timers : public Component {
public:
    void Ping() {
        world().Get<CallRecord>().Add("Ping@" + std::to_string(world().time().frameCount));
    }
    void Pong() { world().Get<CallRecord>().Add("Pong"); }
    // Cancels its own repeating call while that call is running, so the scheduler must cope with
    // an entry being removed under it.
    void CancelSelf() {
        world().Get<CallRecord>().Add("Tick");
        CancelInvoke("CancelSelf");
    }
    void Takes(int) {}

    // A member coroutine keeps only the this pointer, so it must not be resumed once the component
    // is gone. The frame numbers in the record show where each wait ended.
    Sequence Steps() {
        world().Get<CallRecord>().Add("step0");
        co_await Seconds(0.5);
        world().Get<CallRecord>().Add("step1@" + std::to_string(world().time().frameCount));
        co_await NextFrame();
        world().Get<CallRecord>().Add("step2@" + std::to_string(world().time().frameCount));
    }
    // Has no end of its own: it adds one record per resume until something outside stops it.
    Sequence EveryFrame() {
        for (;;) {
            world().Get<CallRecord>().Add("frame");
            co_await NextFrame();
        }
    }
    // Waits a frame first so that the failure comes while the world is stepping, not inside
    // StartSequence.
    Sequence Broken() {
        co_await NextFrame();
        Ref<GameObject> none;
        none->SetActive(true);
        world().Get<CallRecord>().Add("after broken");
    }
};

void Register(ClassRegistry& r) {
    Class<Timers>(r, "Timers")
        .Method("Ping", &Timers::Ping)
        .Method("Pong", &Timers::Pong)
        .Method("CancelSelf", &Timers::CancelSelf)
        .Method("Takes", &Timers::Takes);
}

// The world in t owns the component; timers is a plain pointer into it and must not be used after
// the object is destroyed.
struct Fixture {
    TestWorld t{Register};
    Timers* timers;
    Fixture() {
        t.Load(R"({"objects": [{"name": "T", "components": [{"type": "Timers"}]}]})");
        timers = t.Find("T").GetComponent<Timers>();
    }
};

TEST(DelayedCalls, RunWhenTheirGameTimeComesAndStandStillAtTimeScaleZero) {
    struct Row {
        float timeScale;
        int frames;
        std::size_t calls;
    };
    // 0.25 s frames: a 1 s delay is due on the fourth frame at scale 1, never at scale 0.
    for (Row row : {Row{1, 3, 0}, Row{1, 4, 1}, Row{0.5f, 7, 0}, Row{0.5f, 8, 1}, Row{0, 100, 0}}) {
        // A fresh world for each row keeps clock and record at zero. At scale 0.5 a frame adds
        // 0.125 s, so 7 frames give 0.875 s and 8 give exactly 1 s; these steps are exact in
        // binary, so rounding cannot move the due frame.
        Fixture f;
        f.t.world->time().timeScale = row.timeScale;
        f.timers->Invoke("Ping", 1.0f);
        f.t.Step(row.frames, 0.25f);
        EXPECT_EQ(f.t.record->Matching("Ping").size(), row.calls)
            << "scale " << row.timeScale << ", " << row.frames;
    }
}

TEST(DelayedCalls, UnknownNamesDoNothingAndCancelStopsPendingCalls) {
    Fixture f;
    f.timers->Invoke("NoSuchOperation", 0.1f);
    f.timers->Invoke("Takes", 0.1f);  // needs an argument: not callable by name
    f.timers->Invoke("Ping", 0.1f);
    f.timers->Invoke("Pong", 0.1f);
    f.timers->CancelInvoke("Ping");
    EXPECT_TRUE(f.timers->IsInvoking("Pong"));
    f.t.Step(10, 0.02f);
    EXPECT_EQ(f.t.record->calls, (std::vector<std::string>{"Pong"}));
    EXPECT_TRUE(f.t.log.Contains("no operation 'NoSuchOperation'"));

    // 50 frames of 0.02 s cover 1 s, room for about ten repeats, but the first run cancels the
    // rest.
    f.timers->InvokeRepeating("CancelSelf", 0.1f, 0.1f);
    f.t.Step(50, 0.02f);
    EXPECT_EQ(f.t.record->Matching("Tick").size(), 1u);
}

TEST(DelayedCalls, KeepRunningWhileTheObjectIsOffAndAreDroppedWithIt) {
    Fixture f;
    f.timers->Invoke("Pong", 0.1f);
    f.t.Find("T").SetActive(false);
    f.t.Step(10, 0.02f);
    EXPECT_EQ(f.t.record->calls.size(), 1u);

    // The object is still off here, which alone would not stop the call, as shown above; only
    // destroying it does.
    f.timers->Invoke("Pong", 0.1f);
    f.t.world->Destroy(f.t.Find("T"));
    f.t.Step(10, 0.02f);
    EXPECT_EQ(f.t.record->calls.size(), 1u);
    EXPECT_EQ(f.t.world->scheduler().pendingCalls(), 0u);
}

TEST(FrameTime, AFrameAdvancesAtMostTheLongestFrameAndNothingWhenNotFinite) {
    Fixture f;
    Time& time = f.t.world->time();
    f.timers->Invoke("Ping", 1.0f);
    f.t.Step(1, 100000.0f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime, Time::kMaxFrameSeconds);
    EXPECT_NEAR(time.unscaledTime, Time::kMaxFrameSeconds, 1e-6);
    EXPECT_NEAR(time.time, Time::kMaxFrameSeconds, 1e-6);
    EXPECT_LE(time.fixedTime, Time::kMaxFrameSeconds + 1e-6);  // 16 steps, not five million
    EXPECT_TRUE(f.t.record->calls.empty()) << "the call is due after 1 s, not at once";

    // A NaN added to the clock would stay there for good and make every later due-time comparison
    // false, so such frames must add nothing.
    for (float bad :
         {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
        f.t.Step(1, bad);
        EXPECT_EQ(time.unscaledDeltaTime, 0.0f) << bad;
        EXPECT_NEAR(time.unscaledTime, Time::kMaxFrameSeconds, 1e-6) << bad;
        EXPECT_NEAR(time.time, Time::kMaxFrameSeconds, 1e-6) << bad;
    }
    // The bad frames were 2 to 4 and still counted as frames. Both steps here are cut to the
    // longest frame, and together with frame 1 they reach the 1 s delay on frame 6.
    f.t.Step(2, 1.0f);
    EXPECT_EQ(f.t.record->calls, (std::vector<std::string>{"Ping@6"}));
}

TEST(Sequences, WaitInGameTimeAndFramesAndFreezeAtTimeScaleZero) {
    Fixture f;
    f.timers->StartSequence(f.timers->Steps());
    EXPECT_EQ(f.t.record->calls,
              (std::vector<std::string>{"step0"}));  // the first step runs at once
    f.t.world->time().timeScale = 0;
    f.t.Step(50, 0.1f);
    EXPECT_EQ(f.t.record->calls.size(), 1u);
    f.t.world->time().timeScale = 1;
    f.t.Step(4, 0.1f);  // frames 51..54: 0.4 s of game time
    EXPECT_EQ(f.t.record->calls.size(), 1u);
    f.t.Step(1, 0.1f);  // frame 55 reaches 0.5 s
    f.t.Step(1, 0.1f);
    EXPECT_EQ(f.t.record->calls, (std::vector<std::string>{"step0", "step1@55", "step2@56"}));
    EXPECT_EQ(f.t.world->scheduler().runningSequences(), 0u);
}

TEST(Sequences, NextFrameRunsAtTimeScaleZeroAndSwitchingOffStopsThem) {
    Fixture f;
    f.timers->StartSequence(f.timers->EveryFrame());
    f.t.world->time().timeScale = 0;
    // One record comes from the start itself and three from the frames, hence 4. Switching the
    // object off and on again does not bring the sequence back.
    f.t.Step(3);
    EXPECT_EQ(f.t.record->Matching("frame").size(), 4u);
    f.t.Find("T").SetActive(false);
    f.t.Find("T").SetActive(true);
    f.t.Step(3);
    EXPECT_EQ(f.t.record->Matching("frame").size(), 4u);

    // Starting adds the fifth record at once, before the stop can take effect.
    f.timers->StartSequence(f.timers->EveryFrame());
    f.timers->StopAllSequences();
    f.t.Step(3);
    EXPECT_EQ(f.t.record->Matching("frame").size(), 5u);
}

TEST(Sequences, AMissingReferenceEndsOnlyThatSequence) {
    Fixture f;
    f.timers->StartSequence(f.timers->Broken());
    f.timers->StartSequence(f.timers->EveryFrame());
    f.t.Step(3);
    EXPECT_TRUE(f.t.record->Matching("after broken").empty());
    // One record at the start and one for each of the three frames: the failure beside it cost
    // this sequence nothing.
    EXPECT_EQ(f.t.record->Matching("frame").size(), 4u);
    EXPECT_TRUE(f.t.log.Contains("T/Timers.sequence: missing reference to a GameObject"));
}

}  // namespace
