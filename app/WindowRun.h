#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/Options.h"
#include "app/WhereReport.h"

namespace engine {
class EventRouter;
class FramePacer;
class RenderTarget;
class Renderer;
class UiRenderer;
class Window;
class World;
}  // namespace engine

namespace app {

struct Session;
class FrameTimeReadout;

// The game in a window, one frame per Step: the desktop calls Step in a loop, the browser from
// its animation frame (a blocking loop cannot run there).
class WindowLoop {
public:
    explicit WindowLoop(const Options& options);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Opens the window and starts the session; an exit code when that fails (2 with a one-line
    // message naming --headless when no window can be opened).
    std::optional<int> Open();
    // Runs one frame; false once the window is closed, the game quits, SIGINT or SIGTERM
    // arrives, or the frames asked for have run (then the screenshot asked for is saved).
    bool Step();
    // Ends the session; returns the exit code.
    int Finish();

    // Held by the page while its tab is hidden: frames are skipped and game time stands still.
    void SetExternallyPaused(bool paused) { externallyPaused_ = paused; }
    engine::World& world();

private:
    int FrameCap() const;

    Options options_;
    std::filesystem::path assetsDir_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::UiRenderer> interface_;
    std::unique_ptr<engine::RenderTarget> target_;
    std::unique_ptr<engine::RenderTarget> scaled_;  // the 3D picture below render scale 1
    std::unique_ptr<engine::EventRouter> router_;
    std::unique_ptr<engine::FramePacer> pacer_;
    std::unique_ptr<FrameTimeReadout> readout_;
    WhereReport where_;
    int appliedVSync_ = 0;
    int appliedFrameRate_ = 0;
    bool hidden_ = false;       // a screenshot run's window, never resized
    bool sizedByPage_ = false;  // the browser's canvas: its size is the page's
    bool appliedFullscreen_ = false;
    int appliedWidth_ = 0;
    int appliedHeight_ = 0;
    bool appliedReadout_ = false;
    bool showFrameTime_ = false;
    int frameLimit_ = 0;
    int frame_ = 0;
    bool externallyPaused_ = false;
};

// Plays in a window until Step says stop. Returns the exit code.
int RunWindow(const Options& options);

}  // namespace app
