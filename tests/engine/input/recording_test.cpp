/*
 * Checks that a recorded run of input can be played back to an identical world, and that the
 * recording text is read strictly. Walker turns many kinds of input into movement, and
 * HashTransforms reduces where everything ended up to one number that two runs can compare. The
 * same result needs the same scene, seed, bindings and frame length, with the recording or replay
 * started before the first step. The remaining tests work on the text format alone: events written
 * and read back, a run without its end line, and the errors for malformed files.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "TestBindings.h"
#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSetup.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Walks by the axes, jumps a random height on "Jump", turns by touch drags and the pointer,
// and presses "Fire" itself at one moment, as an on-screen widget would.
class Walker : public Component {
public:
    void Update() override {
        Input& in = world().Get<Input>();
        const float dt = world().time().deltaTime;
        transform().Translate(Vec3(in.GetAxis("Horizontal"), 0, in.GetAxis("Vertical")) * 5.0f * dt,
                              Space::World);
        // A press in mid-air is ignored and draws no random number. The replay must therefore jump
        // at the same moments, or later draws would differ too.
        if (in.GetButtonDown("Jump") && grounded_) {
            speed_ = 4 + world().random().Range(0.0f, 4.0f);
            grounded_ = false;
        }
        for (int i = 0; i < in.touchCount(); ++i)
            transform().Rotate(Vec3(0, in.GetTouch(i).deltaPosition.x, 0), Space::World);
        // Turns by a fixed amount per frame with no frame time in it, so one frame more or less of
        // holding the button changes the final rotation.
        if (in.GetMouseButton(0)) transform().Rotate(Vec3(in.mousePosition().y * 0.01f, 0, 0));
        // This press comes from the behaviour and not from a device, so the line runs again during
        // a replay, and the run must still end the same. Nothing here sets the button back to
        // false.
        if (in.GetKeyDown("e")) in.SetVirtualButton("Fire", true);
        if (in.GetButton("Fire")) transform().Translate(Vec3(0, 0, 0.1f));
    }
    // The height moves by the old speed before gravity lowers it, and this order is part of the
    // exact result. Landing puts the height at 0 and allows the next jump, which sets a new speed,
    // so the old one need not be cleared.
    void FixedUpdate() override {
        if (grounded_) return;
        const float dt = world().time().fixedDeltaTime;
        Vec3 p = transform().position();
        p.y += speed_ * dt;
        speed_ -= 9.8f * dt;
        if (p.y <= 0) {
            p.y = 0;
            grounded_ = true;
        }
        transform().SetPosition(p);
    }

private:
    float speed_ = 0;
    bool grounded_ = true;
};

void Register(ClassRegistry& r) {
    Class<Walker>(r, "Walker");
}

const char* kScene = R"({"objects": [
  {"name": "Robot", "components": [{"type": "Walker"}]},
  {"name": "Bystander", "position": [3, 0, 3]}
]})";

// FNV-1a over the bits of every transform.
std::uint64_t HashTransforms(World& world) {
    std::uint64_t hash = 1469598103934665603ull;
    auto add = [&](float f) {
        std::uint32_t bits;
        // Copies the bits instead of converting the number, so even the smallest rounding
        // difference changes the hash. It also tells 0 from -0, which compare equal as floats.
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            // Takes the bytes lowest first by shifting, so the result does not depend on the byte
            // order of the machine.
            hash ^= (bits >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    // The hash depends on the order of the objects, so the worlds compared must visit them in the
    // same order. They load the same scene.
    world.scene().ForEachObject([&](GameObject& o) {
        const Vec3 p = o.transform().position();
        const Quat q = o.transform().rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z})
            add(f);
    });
    return hash;
}

std::filesystem::path TempFile(const std::string& name) {
    // The process id keeps test processes that run at the same time from sharing a file.
    return std::filesystem::path(testing::TempDir()) /
           ("mechtown-input-" + std::to_string(::getpid()) + "-" + name);
}

constexpr float kDt = 1.0f / 60.0f;
constexpr std::uint64_t kSeed = 77;

InputScript RunScript() {
    // Jump goes down and up within frame 8, so the recording has to keep both events and their
    // order. The script also mixes named axes and buttons with real keys, touches, the pointer and
    // a pad, so that the replay covers each of these paths.
    InputScript s;
    s.At(2, InputEvent::KeyDown(Key::D))
        .At(5, InputEvent::Axis("Vertical", 0.7f))
        .At(8, InputEvent::Button("Jump", true))
        .At(8, InputEvent::Button("Jump", false))
        .At(10, InputEvent::TouchDown(3, {100, 50}))
        .At(11, InputEvent::TouchMove(3, {130, 50}))
        .At(12, InputEvent::TouchMove(3, {125.5f, 60}))
        .At(14, InputEvent::TouchUp(3, {125.5f, 60}))
        .At(20, InputEvent::KeyUp(Key::D))
        .At(22, InputEvent::PointerMove({640, 360.25f}))
        .At(22, InputEvent::PointerDown(0))
        .At(25, InputEvent::PointerUp(0))
        .At(25, InputEvent::Axis("Vertical", 0))
        .At(28, InputEvent::KeyDown(Key::E))
        .At(29, InputEvent::KeyUp(Key::E))
        .At(30, InputEvent::PadAxis(0, PadAxis::LeftX, -0.6f))
        .At(31, InputEvent::PadButton(0, PadButton::A, true))
        .At(33, InputEvent::PadButton(0, PadButton::A, false))
        .At(40, InputEvent::PadAxis(0, PadAxis::LeftX, 0));
    return s;
}

TEST(InputRecording, ARecordedRunReplaysToTheSameWorld) {
    const auto file = TempFile("run.rec");
    std::uint64_t recorded = 0;
    {
        TestWorld t(Register, kSeed);
        // The input is installed before the scene loads and steps, because Walker fetches it from
        // the world in Update.
        Input& input = InstallInput(*t.world);
        input.SetMap(testing_support::TestBindings());
        t.Load(kScene);
        // Recording starts before the script and the first step, so that frame 1 is part of it.
        // The three Step calls below add up to 18 + 30 + 12 = 60 frames, the count read back
        // later.
        input.StartRecording(file, kDt);
        input.Play(RunScript());
        t.Step(18, kDt);
        // Devices are heard beside the script, between frames and during them.
        input.Feed(InputEvent::KeyDown(Key::W));
        t.Step(30, kDt);
        input.Feed(InputEvent::KeyUp(Key::W));
        t.Step(12, kDt);
        recorded = HashTransforms(*t.world);
    }  // the end line is written when the input goes away

    const Recording recording = ReadRecording(file);
    EXPECT_EQ(recording.seed, kSeed);
    EXPECT_EQ(recording.frameDelta, kDt);
    EXPECT_EQ(recording.frames, 60);
    EXPECT_TRUE(recording.finished);

    // The seed comes from the file, and it decides the jump heights drawn from the world's random
    // numbers.
    TestWorld replay(Register, recording.seed);
    Input& input = InstallInput(*replay.world);
    input.SetMap(testing_support::TestBindings());
    replay.Load(kScene);
    input.Replay(recording);
    replay.Step(10, recording.frameDelta);
    input.Feed(InputEvent::KeyDown(Key::S));  // not heard while the replay plays
    // Plays the 50 frames that are left, after which the replay must have ended by itself.
    replay.Step(static_cast<int>(recording.frames) - 10, recording.frameDelta);
    EXPECT_FALSE(input.replaying());
    EXPECT_EQ(HashTransforms(*replay.world), recorded);
    EXPECT_EQ(replay.log.Count(LogLevel::Warning), 0u);

    // Without the input the run ends elsewhere, so the hash does tell runs apart.
    TestWorld idle(Register, kSeed);
    InstallInput(*idle.world).SetMap(testing_support::TestBindings());
    idle.Load(kScene);
    idle.Step(60, kDt);
    EXPECT_NE(HashTransforms(*idle.world), recorded);
    std::filesystem::remove(file);
}

TEST(InputRecording, AReplayNeedsTheSeedItWasRecordedWith) {
    // A header and an end line without events already make a valid recording, so the refusal below
    // can come from the seed alone.
    Recording recording = ParseRecording("mechtown-input 1\nseed 5\ndt 0.02\nend 3\n", "run.rec");
    TestWorld t({}, 6);
    Input& input = InstallInput(*t.world);
    try {
        input.Replay(recording);
        FAIL() << "a replay with another seed was accepted";
    } catch (const RecordingError& e) {
        EXPECT_STREQ(e.what(),
                     "run.rec: the run was recorded with seed 5 but this world runs with seed 6; "
                     "it would not replay the same");
    }
}

TEST(InputRecording, EveryEventReadsBackAsItWasWritten) {
    // Several values are easily damaged on the way through text: 1/3 and 1e-7 need enough digits
    // to come back equal, the touch id -9000000000 does not fit in 32 bits, and two of the names
    // contain a space.
    const InputEvent events[] = {
        InputEvent::KeyDown(Key::Keypad3),
        InputEvent::KeyUp(Key::Backquote),
        InputEvent::PointerMove({0.1f, 1.0f / 3.0f}),
        InputEvent::PointerDown(4),
        InputEvent::PointerUp(0),
        InputEvent::TouchDown(-9000000000ll, {1e-7f, 1279.5f}),
        InputEvent::TouchMove(2, {3, 4}),
        InputEvent::TouchUp(2, {3, 4}),
        InputEvent::TouchCancel(2, {3, 4}),
        InputEvent::Axis("Forward Input", -0.333333343f),
        InputEvent::Button("Ground Punch", true),
        InputEvent::Button("kick", false),
        InputEvent::PadAxis(3, PadAxis::RightTrigger, 0.7f),
        InputEvent::PadButton(1, PadButton::DpadLeft, true),
        InputEvent::PadButton(1, PadButton::Start, false),
    };
    for (const InputEvent& e : events) {
        const std::string text = FormatEvent(e);
        SCOPED_TRACE(text);
        InputEvent back;
        std::string error;
        ASSERT_TRUE(ParseEvent(text, back, error)) << error;
        EXPECT_EQ(back, e);
    }
    // The name is written last, after the value, so it can hold spaces without quotes.
    EXPECT_EQ(FormatEvent(InputEvent::Axis("Forward Input", 0.5f)), "axis 0.5 Forward Input");
}

TEST(InputRecording, ARunCutShortIsReadUpToItsLastEvent) {
    // Comments, blank lines and a carriage return at the end of a line are accepted. Without an
    // end line the run counts as unfinished, and its length is taken from the last event, frame 7.
    const Recording r = ParseRecording(
        "mechtown-input 1\n# made by hand\n\nseed 18446744073709551615\ndt 0.0166666675\n"
        "3 key down space\r\n7 button up Jump\n",
        "crash.rec");
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.frames, 7);
    // The largest 64-bit unsigned value, which a signed or floating-point reading of the seed
    // would not keep.
    EXPECT_EQ(r.seed, 18446744073709551615ull);
    // Compared exactly, since the digits in the text are enough to give back the same float.
    EXPECT_EQ(r.frameDelta, 1.0f / 60.0f);
    ASSERT_EQ(r.script.events().size(), 2u);
    EXPECT_EQ(r.script.events()[0], (TimedInputEvent{3, InputEvent::KeyDown(Key::Space)}));
}

TEST(InputRecording, AMalformedRecordingIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* message;  // all of what() after "bad.rec:"
    };
    const std::string header = "mechtown-input 1\nseed 1\ndt 0.02\n";
    const Case cases[] = {
        {"", "1: not an input recording: the first line should be \"mechtown-input 1\""},
        {"seed 1\n", "1: not an input recording: the first line should be \"mechtown-input 1\""},
        {"mechtown-input 2\nseed 1\n",
         "1: input recording version 2 is not supported; this build reads version 1"},
        {"mechtown-input 1\ndt 0.02\n",
         "2: expected the seed line of the header, found \"dt 0.02\""},
        {"mechtown-input 1\nseed 1\n", "2: the header has no dt line"},
        {"mechtown-input 1\nseed 1\ndt -1\n",
         "3: frame delta \"-1\" is not a number of seconds above 0"},
        {"1 key down banana\n", "4: unknown key \"banana\""},
        {"1 key down a\n3 jump high\n", "5: unknown event \"jump high\""},
        {"4 key down a\n2 key up a\n", "5: frame 2 comes after frame 4; frames must not go back"},
        {"0 key down a\n", "4: frame 0 is before the first frame (1)"},
        {"x key down a\n", "4: expected a frame number or \"end\", found \"x\""},
        {"1 pointer move 10\n", "4: missing y"},
        {"1 pointer down 7\n", "4: mouse button 7 is not 0 to 4"},
        {"1 touch down 1 2 three\n", "4: y \"three\" is not a number"},
        {"1 axis 1.5 Horizontal\n", "4: axis value 1.5 is outside -1 to 1"},
        {"1 axis 0.5\n", "4: missing axis name"},
        {"1 pad down 0 turbo\n", "4: unknown pad button \"turbo\""},
        {"1 key up a extra\n", "4: unexpected \"extra\""},
        {"5 key up a\nend 4\n", "5: the run ends at frame 4 but has events at frame 5"},
        {"end 4\n1 key up a\n", "5: nothing may follow the end line"},
    };
    for (const Case& c : cases) {
        // A text that is empty or starts like a header line is used as the whole file, and any
        // other gets the valid header in front. A new case starting with either of these words is
        // therefore parsed without the header.
        const bool whole = std::strncmp(c.text, "mechtown-input", 14) == 0 ||
                           std::strncmp(c.text, "seed", 4) == 0 || c.text[0] == '\0';
        const std::string text = whole ? std::string(c.text) : header + c.text;
        SCOPED_TRACE(text);
        try {
            ParseRecording(text, "bad.rec");
            // Records the failure and goes on, so one accepted text does not hide the cases after
            // it.
            ADD_FAILURE() << "accepted";
        } catch (const RecordingError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("bad.rec:") + c.message);
            EXPECT_EQ(e.file, "bad.rec");
        }
    }
}

TEST(InputRecording, AMissingFileIsNamed) {
    const auto file = TempFile("absent.rec");
    try {
        ReadRecording(file);
        FAIL() << "read a file that is not there";
    } catch (const RecordingError& e) {
        // The reason in brackets is the system's own text for a missing file.
        EXPECT_EQ(std::string(e.what()),
                  file.string() + ": cannot open the input recording (No such file or directory)");
        EXPECT_EQ(e.line, 0);
    }
}

}  // namespace
