#pragma once

#include <stdexcept>
#include <string>

#include <SDL.h>

namespace engine {

// There is no display to open a window on, or no OpenGL 3.3 context could be made on it.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WindowSettings {
    std::string title;  // the program's name
    int width = 1280;   // window units (points on a high-density screen)
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;  // for screenshots and tests under a virtual display
    // Stop the frame loop while minimised or out of focus.
    bool pauseWhenInactive = true;
};

// The game's SDL window with its OpenGL 3.3 core context, current on the calling thread from
// construction on. Resizable; F11 and Alt+Enter switch fullscreen; on a high-density screen
// the drawable (pixels) is larger than the window (units).
class Window {
public:
    // Throws WindowError with SDL's reason.
    explicit Window(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    int width() const;  // window units, as mouse events are given
    int height() const;
    int drawableWidth() const;  // pixels
    int drawableHeight() const;

    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on);
    // The window's size when not fullscreen, in window units; kept for when fullscreen ends.
    void SetSize(int width, int height);
    // Whether the swap waits for the display's refresh (the driver may refuse).
    bool vsync() const { return vsync_; }
    void SetVsync(bool on);

    // Takes the events that concern the window itself: closing, the fullscreen keys,
    // minimising and focus. Returns true when the event is used up (the fullscreen keys), so it
    // should not reach the game.
    bool HandleEvent(const SDL_Event& event);
    bool closeRequested() const { return closeRequested_; }
    void RequestClose() { closeRequested_ = true; }
    // Minimised, or out of focus, while pausing is on.
    bool paused() const { return pauseWhenInactive_ && (minimized_ || !focused_); }

    void Swap();

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool pauseWhenInactive_ = true;
    bool minimized_ = false;
    // A window starts as focused: under a virtual display no window manager ever gives focus.
    bool focused_ = true;
    bool closeRequested_ = false;
};

}  // namespace engine
