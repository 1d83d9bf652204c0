/*
 * Pins down in which frame a press, a hold and a release can be seen. A script or a direct Feed
 * supplies the events, and the world's probe runs a reading function in its update and its fixed
 * step and keeps the resulting strings, one per frame. The main test crosses every source with
 * every pattern, so all digital controls must follow the same timing. The rest cover input made
 * during a frame, frames that nobody reads, unknown names and a bad button number.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"

using namespace engine;
using input_testing::InputWorld;

namespace {

using Frames = std::vector<std::string>;

// "H" held, "D" went down, "U" went up, "-" for each that is not.
std::string Flags(bool held, bool down, bool up) {
    // The flags are independent: "-DU" is a press and release that both fell before one frame,
    // leaving nothing held.
    return std::string(held ? "H" : "-") + (down ? "D" : "-") + (up ? "U" : "-");
}

// A digital control: how it is pressed and how it is read.
struct Source {
    // Pairs the event that works a control with the query that reads it. A new kind of control
    // needs one more entry in kSources to go through all the patterns.
    const char* name;
    std::function<InputEvent(bool down)> event;
    std::function<std::string(Input&)> read;
};

const Source kSources[] = {
    {"key",
     [](bool down) {
         return down ? InputEvent::KeyDown(Key::Space) : InputEvent::KeyUp(Key::Space);
     },
     [](Input& in) {
         return Flags(in.GetKey("space"), in.GetKeyDown("space"), in.GetKeyUp("space"));
     }},
    {"mouse button",
     [](bool down) { return down ? InputEvent::PointerDown(1) : InputEvent::PointerUp(1); },
     [](Input& in) {
         return Flags(in.GetMouseButton(1), in.GetMouseButtonDown(1), in.GetMouseButtonUp(1));
     }},
    {"button through its key",
     [](bool down) {
         return down ? InputEvent::KeyDown(Key::Space) : InputEvent::KeyUp(Key::Space);
     },
     [](Input& in) {
         return Flags(in.GetButton("Jump"), in.GetButtonDown("Jump"), in.GetButtonUp("Jump"));
     }},
    {"button through a pad", [](bool down) { return InputEvent::PadButton(0, PadButton::A, down); },
     [](Input& in) {
         return Flags(in.GetButton("Jump"), in.GetButtonDown("Jump"), in.GetButtonUp("Jump"));
     }},
    {"on-screen button", [](bool down) { return InputEvent::Button("Shoot", down); },
     [](Input& in) {
         return Flags(in.GetButton("Shoot"), in.GetButtonDown("Shoot"), in.GetButtonUp("Shoot"));
     }},
};

struct Pattern {
    const char* name;
    // Pairs with the same frame number are applied in the order listed, before that frame runs.
    std::vector<std::pair<long long, bool>> presses;  // frame, down
    Frames expected;                                  // frames 1 to 5
};

// Held tells the state after the last event of a frame, while down and up tell that such a change
// happened at all. So a release and a new press before frame 3 give "HDU": still held, with both
// edges. A second press without a release gives no new edge.
const Pattern kPatterns[] = {
    {"press at 2, release at 4", {{2, true}, {4, false}}, {"---", "HD-", "H--", "--U", "---"}},
    {"press and release between frames 1 and 2",
     {{2, true}, {2, false}},
     {"---", "-DU", "---", "---", "---"}},
    {"release and press again between frames 2 and 3",
     {{2, true}, {3, false}, {3, true}, {4, false}},
     {"---", "HD-", "HDU", "--U", "---"}},
    {"a second press while held does nothing",
     {{2, true}, {3, true}},
     {"---", "HD-", "H--", "H--", "H--"}},
};

TEST(InputTiming, DownAndUpLastOneFrameForEverySourceAndEveryPattern) {
    for (const Source& source : kSources) {
        for (const Pattern& pattern : kPatterns) {
            SCOPED_TRACE(std::string(source.name) + ": " + pattern.name);
            // A new world for each pair, so nothing held by one pattern leaks into the next.
            InputWorld w(source.read);
            InputScript script;
            for (auto [frame, down] : pattern.presses)
                script.At(frame, source.event(down));
            w.input.Play(script);
            w.Step(5);
            EXPECT_EQ(w.probe.update, pattern.expected);
            // The fixed steps of a frame see what its update sees.
            EXPECT_EQ(w.probe.fixed, pattern.expected);
        }
    }
}

TEST(InputTiming, EventsBetweenFramesReachTheNextFrameAndEventsDuringAFrameWaitForItsEnd) {
    // Space goes down in frame 2. In frame 3 it is held but no longer new, so the probe presses
    // "kick", which shows up in frame 4 as "HD-". The last flag is a constant false, as releases
    // play no part here.
    InputWorld w([](Input& in) {
        // In frame 3 the probe presses an on-screen button itself, as a widget would.
        if (in.GetButton("Jump") && !in.GetButtonDown("Jump")) in.SetVirtualButton("kick", true);
        return Flags(in.GetKey("w"), in.GetKeyDown("w"), false) + " " +
               Flags(in.GetButton("kick"), in.GetButtonDown("kick"), false);
    });
    w.Step();
    w.input.Feed(InputEvent::KeyDown(Key::W));
    w.input.Feed(InputEvent::KeyDown(Key::Space));
    // Between frames a query sees the frame that ran.
    EXPECT_FALSE(w.input.GetKey("w"));
    w.Step(3);
    // The fixed step of frame 3 already pressed "kick"; its update does not see it either.
    EXPECT_EQ(w.probe.update, (Frames{"--- ---", "HD- ---", "H-- ---", "H-- HD-"}));
    EXPECT_EQ(w.probe.fixed, w.probe.update);
}

// No reader is given, so nobody asks in frame 1, where the press was new. The edge must be gone in
// frame 2 all the same; ending it cannot depend on a query.
TEST(InputTiming, FramesThatNothingReadsStillEndTheirEdges) {
    InputWorld w;
    w.input.Feed(InputEvent::KeyDown(Key::Space));
    w.Step(2);
    EXPECT_TRUE(w.input.GetKey("space"));
    EXPECT_FALSE(w.input.GetKeyDown("space"));
    w.input.Feed(InputEvent::KeyUp(Key::Space));
    w.Step(1);
    EXPECT_TRUE(w.input.GetKeyUp("space"));
}

TEST(InputTiming, UnknownNamesReadNothingAndWarnOnce) {
    InputWorld w;
    w.Step();
    // Repeats each query, as game code would frame after frame, to show that the log gets one line
    // per name and not one per call.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(w.input.GetKey("banana"));
        EXPECT_FALSE(w.input.GetButton("Jumpp"));
        EXPECT_EQ(w.input.GetAxis("Horizonal"), 0);
    }
    EXPECT_EQ(w.t.log.Find("banana", LogLevel::Warning).size(), 1u);
    EXPECT_EQ(w.t.log.Find("\"Jumpp\"", LogLevel::Warning).size(), 1u);
    EXPECT_EQ(w.t.log.Find("\"Horizonal\"", LogLevel::Warning).size(), 1u);
    // A name an on-screen control has set is known from the call on.
    w.input.SetVirtualButton("Turbo", false);
    // No frame runs in between, and the value set was false, so it is the call itself that makes
    // the name known.
    EXPECT_FALSE(w.input.GetButton("Turbo"));
    EXPECT_FALSE(w.t.log.Contains("Turbo"));
}

TEST(InputTiming, MouseButtonsOutsideTheFiveStopTheHandler) {
    // Valid numbers are 0 to 4. The query does not return for 5, so the probe never gets a string
    // to store and its list stays empty.
    InputWorld w([](Input& in) { return std::to_string(in.GetMouseButton(5)); });
    w.Step();
    EXPECT_TRUE(w.probe.update.empty());
    EXPECT_TRUE(w.t.log.Contains("mouse button 5 does not exist"));
    EXPECT_TRUE(w.t.log.Contains("(handler stopped)", LogLevel::Warning));
}

}  // namespace
