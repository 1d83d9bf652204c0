/*
 * Opens one SDL window with an OpenGL context and keeps track of its state. The constructor picks
 * a video driver, sets the context attributes, then creates the window and the context, undoing
 * the earlier steps and throwing WindowError when one fails. After that the owner passes SDL
 * events to HandleEvent, which updates the close, minimised and focus flags and toggles
 * fullscreen, and calls Swap to show a finished frame. The context is made current on the
 * constructing thread, and the vsync calls act on the current context.
 */
#include "engine/render/Window.h"

#include <cstdlib>

#include "engine/render/Gl.h"

namespace engine {

Window::Window(const WindowSettings& settings)
    : fullscreen_(settings.fullscreen), pauseWhenInactive_(settings.pauseWhenInactive) {
    // The program handles SIGINT and SIGTERM itself, to end its loop in order.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Null when the variable is not set. When it is set, the choice is left to SDL and no driver
    // hint is given below.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
#if defined(__EMSCRIPTEN__)
    // The page's canvas is the one display there is.
    if (!asked) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "emscripten");
        asked = "emscripten";
    }
#endif
    if (!asked) {
        // Only the drivers whose display is named; trying the others costs time and prints
        // their own errors.
        std::string drivers;
        if (std::getenv("DISPLAY")) drivers = "x11";
        // With both displays named, the list becomes "x11,wayland" and SDL tries X11 first.
        if (std::getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
        if (drivers.empty()) {
            throw WindowError(
                "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw WindowError(std::string("no display to open a window on (") + SDL_GetError() + ")");
    }
    // With no display SDL falls back to drawing nowhere; that is only wanted when asked for by
    // name in SDL_VIDEODRIVER.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // The name must match exactly: "dummy" is accepted when SDL_VIDEODRIVER is "dummy", but not
    // when it is a list that merely ends in it.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        // A constructor that throws gets no destructor call, so each failure from here on has to
        // undo the steps before it by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("no display to open a window on (SDL found only its " + driver +
                          " driver)");
    }
#if defined(__EMSCRIPTEN__)
    // WebGL 2. No multisampling: the picture is drawn off screen and blitted, and a blit into an
    // antialiased canvas is an error.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
#else
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Depth for drawing straight into the window (RenderTarget::Screen); off-screen targets have
    // their own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // Desktop fullscreen keeps the display's own mode instead of switching to the requested size.
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!window_) {
        // Copied before the clean-up, whose SDL calls could replace the error text.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("cannot open a window (" + reason + ")");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string reason = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError("cannot make an OpenGL 3.3 context (" + reason + ")");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // True only if vsync was asked for and the driver accepted it. The interval belongs to the
    // current context, so this must follow SDL_GL_MakeCurrent.
    vsync_ = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
}

// Goes in reverse order of creation: the context, its window, then the video subsystem.
Window::~Window() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// In window units, which may differ from pixels on a high-DPI display: a window 1280 wide can have
// a drawable width of 2560.
int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// In real pixels, the measure that GL viewports use.
int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// The flag changes only when SDL reports success, so the next toggle starts from the state the
// window is really in.
void Window::SetFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = on;
    }
}

void Window::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    SDL_SetWindowSize(window_, width, height);
    // Centred again, so that a larger window does not run off the display.
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// Returns true only for the fullscreen keys, which the caller should then not handle again. Window
// and quit events update the flags but still return false.
bool Window::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            return false;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            bool altEnter =
                (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT);
            if (key.sym == SDLK_F11 || altEnter) {
                // A held key sends repeats; they are swallowed without toggling, or the window
                // would flicker between the two modes.
                if (!event.key.repeat) SetFullscreen(!fullscreen_);
                return true;
            }
            return false;
        }
        case SDL_WINDOWEVENT:
            // Events of other windows in the process must not change this one's flags.
            if (event.window.windowID != SDL_GetWindowID(window_)) return false;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequested_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    break;
                default:
                    break;
            }
            return false;
        default:
            return false;
    }
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

void Window::SetVsync(bool on) {
    // If the driver refuses vsync, the flag ends up false and the interval is set to 0, so the two
    // agree.
    vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
}

}  // namespace engine
