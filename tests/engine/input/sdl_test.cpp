/*
 * Builds raw SDL events by hand, passes them to the input object with HandleSdlEvent and checks
 * what its queries answer after Step. The helpers return zeroed events with a few fields set, so a
 * device id left alone is 0. Every test makes its own InputWorld, so held keys, fingers and pads
 * do not carry over. Expected positions count pixels from the bottom left, while SDL's mouse
 * counts down from the top left.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "InputFixture.h"

using namespace engine;
using input_testing::InputWorld;

namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat;
    return e;
}

SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives a finger's place as fractions of the window from 0 to 1, not as pixels, with y growing
// downward.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL carries the new width and height of a size event in data1 and data2; for the focus event
// they stay 0.
SDL_Event Window(Uint8 what, int width = 0, int height = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = width;
    e.window.data2 = height;
    return e;
}

TEST(InputSdl, KeysByTheirCharactersAndRepeatsSkipped) {
    InputWorld w;
    w.input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_a));
    w.input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_F5));
    w.input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT));
    w.input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_PRINTSCREEN));  // no name: skipped
    w.Step();
    for (const char* k : {"a", "f5", "lshift"})
        EXPECT_TRUE(w.input.GetKeyDown(k)) << k;
    EXPECT_TRUE(w.input.GetButton("Sprint"));
    // The held "a" also pushes Horizontal to its negative end.
    EXPECT_EQ(w.input.GetAxisRaw("Horizontal"), -1);

    // A held key's repeats are not new presses.
    w.input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_a, 1));
    w.input.HandleSdlEvent(KeyEvent(SDL_KEYUP, SDLK_F5));
    w.Step();
    EXPECT_FALSE(w.input.GetKeyDown("a"));
    EXPECT_TRUE(w.input.GetKeyUp("f5"));
}

TEST(InputSdl, PointerAndFingersAreInPixelsFromTheBottomLeft) {
    InputWorld w;
    w.input.SetScreenSize(800, 600);
    w.input.HandleSdlEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    w.input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 0));
    w.input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 4, 0.25f, 0.75f));
    w.Step();
    // The flip is 600 - 1 - 0 = 599, since the bottom row is 0.
    EXPECT_EQ(w.input.mousePosition(), Vec2(10, 599));  // the top row of pixels
    // SDL numbers the right button 3; the queries number it 1.
    EXPECT_TRUE(w.input.GetMouseButtonDown(1));
    ASSERT_EQ(w.input.touchCount(), 1);
    // Fractions are scaled by the screen: 0.25 * 800 = 200 and (1 - 0.75) * 600 = 150, with no row
    // taken off as for the mouse.
    EXPECT_EQ(w.input.GetTouch(0).position, Vec2(200, 150));

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 799;
    motion.motion.y = 599;
    w.input.HandleSdlEvent(motion);
    w.input.HandleSdlEvent(Finger(SDL_FINGERMOTION, 4, 0.5f, 0.5f));
    w.input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 799, 599));
    w.Step();
    EXPECT_EQ(w.input.mousePosition(), Vec2(799, 0));
    EXPECT_TRUE(w.input.GetMouseButtonUp(1));
    // The finger went from (200, 150) to (400, 300), and the delta is that difference.
    EXPECT_EQ(w.input.GetTouch(0).deltaPosition, Vec2(200, 150));
}

TEST(InputSdl, OnAHighDensityDisplayTheMouseIsScaledToPixels) {
    InputWorld w;
    w.input.SetScreenSize(1600, 1200);
    w.input.HandleSdlEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600));
    w.input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 150));
    w.input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 2, 0.5f, 0.25f));
    w.Step();
    // The window is 800 wide and the screen 1600, so mouse units are doubled: x = 2 * 400 = 800, y
    // = 1200 - 1 - 2 * 150 = 899. The finger needs only the screen size.
    EXPECT_EQ(w.input.mousePosition(), Vec2(800, 899));
    ASSERT_EQ(w.input.touchCount(), 1);
    EXPECT_EQ(w.input.GetTouch(0).position, Vec2(800, 900));
}

// SDL copies a finger as a mouse (and the mouse as a finger, where asked): only the device
// itself is heard, or one tap would be two presses.
TEST(InputSdl, TheMouseSdlMakesOfAFingerAndTheFingerItMakesOfTheMouseAreNotHeard) {
    InputWorld w;
    SDL_Event fromFinger = MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 60);
    fromFinger.button.which = SDL_TOUCH_MOUSEID;
    SDL_Event movedByFinger{};
    movedByFinger.type = SDL_MOUSEMOTION;
    movedByFinger.motion.which = SDL_TOUCH_MOUSEID;
    movedByFinger.motion.x = 300;
    movedByFinger.motion.y = 300;
    SDL_Event fromMouse = Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    fromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    w.input.HandleSdlEvent(movedByFinger);
    w.input.HandleSdlEvent(fromFinger);
    w.input.HandleSdlEvent(fromMouse);
    w.input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
    w.Step();
    EXPECT_FALSE(w.input.GetMouseButton(0));
    EXPECT_FALSE(w.input.GetButton("Fire"));
    // No real mouse event was sent, so the pointer is still where it began.
    EXPECT_EQ(w.input.mousePosition(), Vec2(0, 0));
    EXPECT_EQ(w.input.touchCount(), 1);  // the real finger
}

TEST(InputSdl, ControllerEventsDriveTheMappedAxesAndButtons) {
    InputWorld w;
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    // The axis, the button and the removal below carry the same id, which ties the removal to what
    // this pad held.
    axis.caxis.which = 17;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // The top of SDL's signed 16-bit axis range, expected to read back as exactly 1.
    axis.caxis.value = 32767;
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = 17;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_X;
    w.input.HandleSdlEvent(axis);
    w.input.HandleSdlEvent(button);
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 1);
    EXPECT_TRUE(w.input.GetButtonDown("kick"));

    // Pulling the pad out lets go of what it held.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 17;
    w.input.HandleSdlEvent(removed);
    w.Step();
    EXPECT_EQ(w.input.GetAxis("Horizontal"), 0);
    EXPECT_TRUE(w.input.GetButtonUp("kick"));
}

TEST(InputSdl, LosingTheFocusLetsGoOfEverythingHeld) {
    InputWorld w;
    w.input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_w));
    w.input.HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5));
    w.input.HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // After two steps the presses are no longer new, so the focus loss meets things that are held.
    w.Step(2);
    w.input.HandleSdlEvent(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    w.Step();
    EXPECT_TRUE(w.input.GetKeyUp("w"));
    EXPECT_FALSE(w.input.GetKey("w"));
    EXPECT_TRUE(w.input.GetMouseButtonUp(0));
    // The finger is still listed in the step that cancels it, so its end can be read from its
    // phase.
    ASSERT_EQ(w.input.touchCount(), 1);
    EXPECT_EQ(w.input.GetTouch(0).phase, TouchPhase::Canceled);
}

}  // namespace
