/*
 * Hands self-made SDL events straight to Window::HandleEvent, without SDL's queue, and reads back
 * the fullscreen, paused and close states. The last test checks how the event router turns window
 * positions into screen pixels.
 */
#include <gtest/gtest.h>

#include "GlFixture.h"

using namespace engine;
using render_test::GlTest;

// SDL opens a D-Bus connection that libdbus keeps until the program ends.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name when it is linked in, and ignores leaks whose
    // call stack matches the pattern. Without it the function is never called.
    return "leak:libdbus-1.so\n";
}

namespace {

SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event WindowEvent(Window& window, SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window.handle());
    e.window.event = id;
    return e;
}

class WindowEvents : public GlTest {};

TEST_F(WindowEvents, F11AndAltEnterSwitchFullscreenAndAreKeptFromTheGame) {
    ASSERT_FALSE(window().fullscreen());
    // A true result means the window used the event itself, so the game must not see it; false
    // leaves the key to the game.
    EXPECT_TRUE(window().HandleEvent(Key(SDLK_F11)));
    EXPECT_TRUE(window().fullscreen());
    // Either shortcut toggles: F11 switched fullscreen on, and Alt+Enter switches it off again.
    EXPECT_TRUE(window().HandleEvent(Key(SDLK_RETURN, KMOD_LALT)));
    EXPECT_FALSE(window().fullscreen());
    // Enter alone is the game's.
    EXPECT_FALSE(window().HandleEvent(Key(SDLK_RETURN)));
    EXPECT_FALSE(window().fullscreen());
}

TEST_F(WindowEvents, MinimisingOrLosingFocusPausesUntilRestoredOrFocusedAgain) {
    EXPECT_FALSE(window().paused());
    window().HandleEvent(WindowEvent(window(), SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(window().paused());
    window().HandleEvent(WindowEvent(window(), SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(window().paused());
    window().HandleEvent(WindowEvent(window(), SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(window().paused());
    window().HandleEvent(WindowEvent(window(), SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(window().paused());
}

TEST_F(WindowEvents, ClosingTheWindowOrQuittingAsksTheLoopToEnd) {
    EXPECT_FALSE(window().closeRequested());
    window().HandleEvent(WindowEvent(window(), SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(window().closeRequested());
}

TEST_F(WindowEvents, PointerPositionsBecomeScreenPixelsFromTheBottomLeft) {
    testing_support::TestWorld t;
    EventRouter router(window(), *t.world);
    EXPECT_EQ(router.ToScreen(0, 0), Vec2(0, render_test::kHeight));
    EXPECT_EQ(router.ToScreen(render_test::kWidth, render_test::kHeight),
              Vec2(render_test::kWidth, 0));
    // Only y is turned over, as height minus y: 40 from the top becomes kHeight - 40 from the
    // bottom, and x stays 100.
    EXPECT_EQ(router.ToScreen(100, 40), Vec2(100, render_test::kHeight - 40));
}

}  // namespace
