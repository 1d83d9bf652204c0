/*
 * Checks the bindings supplied by TestBindings from the outside: controls are pressed in a
 * headless world and the button and axis names are read back. Triggers count as buttons past a
 * threshold, and a right-button drag stands in for a second stick. The last tests need no world,
 * since they look at the help text and at the pad names in both directions. The include list is
 * itself a test, because the build stops if one of these headers brings in SDL.
 */
#include <gtest/gtest.h>

#include <string>

#include "InputFixture.h"
#include "TestBindings.h"
#include "engine/input/GamepadSource.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputRecording.h"
#include "engine/input/InputScript.h"
#include "engine/input/Key.h"
#include "engine/input/Pad.h"
#include "engine/input/Touch.h"

// Behaviours include these; they must not bring the window layer with them.
#if defined(SDL_h_) || defined(SDL_events_h_) || defined(SDL_keycode_h_) || \
    defined(SDL_gamecontroller_h_)
#error "an input header includes SDL"
#endif

using namespace engine;
using input_testing::InputWorld;

namespace {

// Every control the default map gives each name, pressed alone: the names it holds.
TEST(DefaultMap, EveryGameButtonHasItsKeysAndPadButtons) {
    struct Case {
        const char* what;
        InputEvent press;
        std::vector<std::string> held;
    };
    // Each name list must be complete as well as correct, since a control that also holds another
    // listed name fails the comparison. A trigger at 0.8 presses while 0.3 does not, and the left
    // trigger holds none of these names even at 1.
    const Case cases[] = {
        {"space", InputEvent::KeyDown(Key::Space), {"Jump"}},
        {"pad a", InputEvent::PadButton(0, PadButton::A, true), {"Jump", "Submit"}},
        {"f", InputEvent::KeyDown(Key::F), {"Fire"}},
        {"left ctrl", InputEvent::KeyDown(Key::LeftCtrl), {"Fire"}},
        {"left mouse button", InputEvent::PointerDown(0), {"Fire"}},
        {"right trigger", InputEvent::PadAxis(1, PadAxis::RightTrigger, 0.8f), {"Fire"}},
        {"right trigger a little", InputEvent::PadAxis(1, PadAxis::RightTrigger, 0.3f), {}},
        {"left trigger", InputEvent::PadAxis(1, PadAxis::LeftTrigger, 1), {}},
        {"left shift", InputEvent::KeyDown(Key::LeftShift), {"Sprint"}},
        {"left stick click", InputEvent::PadButton(0, PadButton::LeftStick, true), {"Sprint"}},
        {"c", InputEvent::KeyDown(Key::C), {"Crouch"}},
        {"pad b", InputEvent::PadButton(0, PadButton::B, true), {"Crouch"}},
        {"k", InputEvent::KeyDown(Key::K), {"kick"}},
        {"pad x", InputEvent::PadButton(0, PadButton::X, true), {"kick"}},
        {"g", InputEvent::KeyDown(Key::G), {"GroundPunch"}},
        {"pad y", InputEvent::PadButton(0, PadButton::Y, true), {"GroundPunch"}},
        {"e", InputEvent::KeyDown(Key::E), {"Up"}},
        {"right shoulder", InputEvent::PadButton(0, PadButton::RightShoulder, true), {"Up"}},
        {"q", InputEvent::KeyDown(Key::Q), {"Down"}},
        {"left shoulder", InputEvent::PadButton(0, PadButton::LeftShoulder, true), {"Down"}},
        {"return", InputEvent::KeyDown(Key::Return), {"Submit"}},
        {"escape", InputEvent::KeyDown(Key::Escape), {"Cancel"}},
        {"pad start", InputEvent::PadButton(0, PadButton::Start, true), {"Cancel"}},
    };
    // The names are asked in this order and the held ones collected as they come, so the lists in
    // the cases must follow it: pad a gives Jump before Submit.
    const char* names[] = {"Jump",        "Fire", "Sprint", "Crouch", "kick",
                           "GroundPunch", "Up",   "Down",   "Submit", "Cancel"};
    for (const Case& c : cases) {
        InputWorld w;
        w.input.Feed(c.press);
        w.Step();
        std::vector<std::string> held;
        for (const char* name : names) {
            if (w.input.GetButton(name)) held.emplace_back(name);
        }
        EXPECT_EQ(held, c.held) << c.what;
    }
}

TEST(DefaultMap, ATriggerPressesAndReleasesOnceAcrossHalfWay) {
    // Each frame is written as three characters for held, down and up, so one comparison covers
    // the state and both edges.
    InputWorld w([](Input& in) {
        return std::string(in.GetButton("Fire") ? "H" : "-") +
               (in.GetButtonDown("Fire") ? "D" : "-") + (in.GetButtonUp("Fire") ? "U" : "-");
    });
    InputScript script;
    // The rise to 0.6 gives the one press, and going on to 1 gives no second. Back at exactly 0.5
    // the button is still held, and the release comes at 0.2.
    script.At(2, InputEvent::PadAxis(0, PadAxis::RightTrigger, 0.6f))
        .At(3, InputEvent::PadAxis(0, PadAxis::RightTrigger, 1))
        .At(4, InputEvent::PadAxis(0, PadAxis::RightTrigger, 0.5f))
        .At(5, InputEvent::PadAxis(0, PadAxis::RightTrigger, 0.2f));
    w.input.Play(script);
    w.Step(6);
    EXPECT_EQ(w.probe.update, (std::vector<std::string>{"---", "HD-", "H--", "H--", "--U", "---"}));
}

TEST(DefaultMap, TheSecondStickIsTheRightStickOrARightButtonMouseDrag) {
    InputWorld w;
    w.input.Feed(InputEvent::PadAxis(0, PadAxis::RightX, -1));
    w.input.Feed(InputEvent::PadAxis(0, PadAxis::RightY, -1));  // pushed up
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Horizontal2"), -1);
    EXPECT_EQ(w.input.GetAxis("Vertical2"), 1);
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 0);

    // A second world is used because the stick in the first is still pushed and would mix with the
    // drag.
    InputWorld m;
    InputScript script;
    // The left button drags nothing; the right one works like a stick under the pointer,
    // 150 pixels giving 1.
    script.At(1, InputEvent::PointerMove({500, 500}))
        .At(1, InputEvent::PointerDown(0))
        .At(2, InputEvent::PointerMove({600, 500}))
        .At(3, InputEvent::PointerUp(0))
        .At(3, InputEvent::PointerDown(1))
        .At(4, InputEvent::PointerMove({675, 200}))
        .At(6, InputEvent::PointerUp(1));
    m.input.Play(script);
    // Stops after frame 2, when the pointer has moved 100 pixels with the left button down.
    m.Step(2);
    EXPECT_EQ(m.input.GetAxisRaw("Horizontal2"), 0);
    m.Step(2);
    // The drag is measured from where the right button went down, (600, 500). Moving to 675 gives
    // 75 / 150 = 0.5, while measuring from the first pointer position would give 175 / 150,
    // clamped to 1. On the other axis 500 to 200 gives -300 / 150 = -2, clamped to -1.
    EXPECT_NEAR(m.input.GetAxisRaw("Horizontal2"), 0.5f, 1e-5f);
    EXPECT_EQ(m.input.GetAxisRaw("Vertical2"), -1);  // 400 pixels down, clamped
    // The drag is not eased as keys are, so the full value is there in the frame of the move.
    EXPECT_NEAR(m.input.GetAxis("Horizontal2"), 0.5f, 1e-5f);
    m.Step(2);
    EXPECT_EQ(m.input.GetAxisRaw("Horizontal2"), 0);
    EXPECT_EQ(m.input.GetAxisRaw("Vertical2"), 0);
    EXPECT_EQ(m.t.log.Count(LogLevel::Warning), 0u);
}

TEST(InputMapText, TheHelpTextNamesTheControlsOfEachName) {
    // The expected pieces include their padding and line ends, so a change of column width or of
    // the order of controls fails here.
    const std::string text = testing_support::TestBindings().Describe();
    for (const char* line : {"Horizontal2  axis    right-button mouse drag x; pad rightx\n",
                             "Fire         button  f, lctrl; left mouse button; pad righttrigger\n",
                             "Cancel       button  escape; pad start, back\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
}

TEST(PadNames, EveryButtonAndAxisReadsBackFromItsName) {
    // The numbers are cast straight to the enum, so its values must run from 0 to the count
    // without gaps.
    for (int b = 0; b < kPadButtons; ++b)
        EXPECT_EQ(PadButtonFromName(PadButtonName(b)), static_cast<PadButton>(b)) << b;
    for (int a = 0; a < kPadAxes; ++a)
        EXPECT_EQ(PadAxisFromName(PadAxisName(a)), static_cast<PadAxis>(a)) << a;
    EXPECT_EQ(PadButtonFromName("invalid"), std::nullopt);
    // One past the last axis must give this placeholder instead of reading beyond the names.
    EXPECT_STREQ(PadAxisName(kPadAxes), "invalid");
}

}  // namespace
