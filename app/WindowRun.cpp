#include "app/WindowRun.h"

#include "app/Program.h"
#include "app/Session.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <numeric>
#include <string>

#include "engine/core/DisplaySettings.h"
#include "engine/core/World.h"
#include "engine/render/EventRouter.h"
#include "engine/render/FramePacer.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/Window.h"
#include "engine/save/Store.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UISystem.h"

namespace app {

namespace {

#if !defined(__EMSCRIPTEN__)
// How long a paused loop sleeps in SDL's queue before it looks at the stop flag again.
constexpr int kPausedWaitMs = 100;
#endif

}  // namespace

// The --fps readout: the mean frame time of the last half second or so.
class FrameTimeReadout {
public:
    void Add(float seconds) {
        times_.push_back(seconds);
        // Thirty samples are half a second at 60 fps and a full second at 30; the 31st pushes out
        // the oldest.
        if (times_.size() > 30) times_.pop_front();
    }
    std::string Text() const {
        if (times_.empty()) return "";
        float mean =
            std::accumulate(times_.begin(), times_.end(), 0.0f) / static_cast<float>(times_.size());
        char text[64];
        // With a mean of 0.02 s this gives "20.0 ms  50 fps"; a mean of zero shows 0 fps instead
        // of dividing by it.
        std::snprintf(text, sizeof text, "%.1f ms  %.0f fps", mean * 1000,
                      mean > 0 ? 1 / mean : 0.0f);
        return text;
    }

private:
    std::deque<float> times_;
};

namespace {

// A bare file name has an empty parent path and means the current folder, so it passes. Only the
// folder's existence is tested; nothing is created.
bool CanWriteInto(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() || std::filesystem::is_directory(folder);
}

}  // namespace

WindowLoop::WindowLoop(const Options& options) : options_(options) {}

WindowLoop::~WindowLoop() = default;

std::optional<int> WindowLoop::Open() {
    assetsDir_ = AssetsDir(options_);
    if (!std::filesystem::is_directory(assetsDir_)) {
        std::fprintf(stderr, "mechtown: no assets folder at %s (give one with --assets DIR)\n",
                     assetsDir_.string().c_str());
        return 1;
    }
    // Found out before a long run, not after it.
    if (options_.screenshotPath && !CanWriteInto(*options_.screenshotPath)) {
        std::fprintf(
            stderr, "mechtown: cannot write screenshot %s: no folder %s\n",
            options_.screenshotPath->c_str(),
            std::filesystem::path(*options_.screenshotPath).parent_path().string().c_str());
        return 1;
    }

    engine::WindowSettings windowSettings;
    windowSettings.title = kProgramName;
    windowSettings.fullscreen = options_.fullscreen;
    windowSettings.vsync = options_.vsync;
    // A screenshot run is for scripts and tests: a hidden window that never pauses.
    windowSettings.hidden = options_.screenshotPath.has_value();
    windowSettings.pauseWhenInactive = !options_.screenshotPath;
    try {
        window_ = std::make_unique<engine::Window>(windowSettings);
    } catch (const engine::WindowError& error) {
        std::fprintf(stderr, "mechtown: %s; run without a window with --headless (see --help)\n",
                     error.what());
        return 2;
    }

    // After the window: SDL sets up its own handlers for these where none is there.
    CatchStopSignals();
    session_ = StartSession(options_, /*headless=*/false);
    engine::World& world = *session_->world;
    renderer_ = std::make_unique<engine::Renderer>(session_->log, assetsDir_);
    interface_ = std::make_unique<engine::UiRenderer>(session_->log, assetsDir_);
    // Straight into the window, with no copy, when it is shown; a screenshot run's hidden window
    // draws off screen, as a hidden window need not keep its pixels.
    target_ = std::make_unique<engine::RenderTarget>(
        options_.screenshotPath
            ? engine::RenderTarget(window_->drawableWidth(), window_->drawableHeight())
            : engine::RenderTarget::Screen(window_->drawableWidth(), window_->drawableHeight()));
    router_ = std::make_unique<engine::EventRouter>(*window_, world);

    auto& display = world.Get<engine::DisplaySettings>();
    display.vSyncCount = window_->vsync() ? 1 : 0;
    appliedVSync_ = display.vSyncCount;
    appliedFrameRate_ = display.targetFrameRate;
    // The saved window settings, against this run's command line: an option given for the run
    // (--fullscreen, --fps) wins at the start; what the player then changes in the settings
    // applies at once.
    // In the browser the page's canvas is the window, sized by the page to the browser's window
    // (in device pixels); a size from the settings would draw a 1280 x 720 picture scaled into
    // it, three times over on a phone's dense screen.
#if defined(__EMSCRIPTEN__)
    sizedByPage_ = true;
#endif
    hidden_ = windowSettings.hidden;
    appliedFullscreen_ = display.fullscreen;
    appliedWidth_ = display.windowWidth;
    appliedHeight_ = display.windowHeight;
    appliedReadout_ = display.showFrameTime;
    showFrameTime_ = options_.showFps || display.showFrameTime;
    if (!hidden_) {
        if (!sizedByPage_) window_->SetSize(display.windowWidth, display.windowHeight);
        if (!options_.fullscreen && display.fullscreen) window_->SetFullscreen(true);
    }
    pacer_ = std::make_unique<engine::FramePacer>(FrameCap());
    readout_ = std::make_unique<FrameTimeReadout>();
    frameLimit_ = options_.framesGiven || options_.replayPath || options_.autoplay
                      ? session_->frames
                  : options_.screenshotPath ? 1
                                            : 0;
    return std::nullopt;
}

int WindowLoop::FrameCap() const {
    const auto& display = session_->world->Get<engine::DisplaySettings>();
    if (window_->vsync()) return 0;
    const int cap = ForThisRun(options_.maxFps, display.targetFrameRate, kDefaultMaxFps);
    session_->log.Info(std::string("frame cap: ") +
                       (cap == 0 ? "none" : std::to_string(cap) + " frames a second") +
                       (options_.maxFps                ? " (--max-fps)"
                        : display.targetFrameRate >= 0 ? " (settings)"
                                                       : ""));
    return cap;
}

bool WindowLoop::Step() {
    engine::World& world = *session_->world;
    if (StopRequested() || world.quitting() || window_->closeRequested()) return false;
    router_->PollAll();
    if (window_->closeRequested()) return false;
    if (window_->paused() || externallyPaused_) {
        pacer_->Pause();
#if !defined(__EMSCRIPTEN__)
        SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
#endif
        return true;
    }
    auto& display = world.Get<engine::DisplaySettings>();
    if (display.vSyncCount != appliedVSync_ || display.targetFrameRate != appliedFrameRate_) {
        // A behaviour changed the setting (traffic cars turn vsync off, the settings panel
        // sets the frame cap): the frame limiter takes over pacing when the display's
        // refresh no longer does.
        window_->SetVsync(display.vSyncCount > 0);
        *pacer_ = engine::FramePacer(FrameCap());
        appliedVSync_ = display.vSyncCount;
        appliedFrameRate_ = display.targetFrameRate;
    }
    if (display.fullscreen != appliedFullscreen_) {
        window_->SetFullscreen(display.fullscreen);
        appliedFullscreen_ = display.fullscreen;
    }
    if (display.windowWidth != appliedWidth_ || display.windowHeight != appliedHeight_) {
        if (!hidden_ && !sizedByPage_) window_->SetSize(display.windowWidth, display.windowHeight);
        appliedWidth_ = display.windowWidth;
        appliedHeight_ = display.windowHeight;
    }
    if (display.showFrameTime != appliedReadout_) {
        showFrameTime_ = display.showFrameTime;
        appliedReadout_ = display.showFrameTime;
    }
    float delta = pacer_->BeginFrame(engine::FramePacer::Clock::now());
    readout_->Add(delta);
    if (session_->autoplay) {
        if (session_->autoplay->done()) return false;
        StepAutoplay(*session_->autoplay);
    }
    world.Step(delta);
    if (options_.verbose) where_.Step(world, delta);

    engine::RenderTarget& target = *target_;
    engine::RenderSystem& scene = world.Get<engine::RenderSystem>();
    target.Resize(window_->drawableWidth(), window_->drawableHeight());
    const float renderScale = std::clamp(display.renderScale, 0.25f, 1.0f);
    renderer_->SetDetail(display.outlineTolerance, display.smallestOnScreen);
    if (renderScale < 1) {
        const int w =
            std::max(1, static_cast<int>(static_cast<float>(target.width()) * renderScale));
        const int h =
            std::max(1, static_cast<int>(static_cast<float>(target.height()) * renderScale));
        if (!scaled_) scaled_ = std::make_unique<engine::RenderTarget>(w, h);
        scaled_->Resize(w, h);
        renderer_->Render(scene, *scaled_);
        scaled_->CopyTo(target);
    } else {
        renderer_->Render(scene, target);
    }
    engine::Overlay& overlay = world.Get<engine::Overlay>();
    overlay.RunPass(world);
    const engine::Store& store = world.Get<engine::Store>();
    if (!store.savingWorks()) {
        overlay.Label(engine::Rect{8, 36, 520, 24},
                      store.inUseElsewhere()
                          ? "Progress is not being saved: another game has this save open"
                          : "Progress is not being saved (see the log); it is kept and tried again",
                      16, engine::Color{1, 0.35f, 0.3f, 1});
    }
    if (showFrameTime_) {
        // Bottom centre, under the form buttons' row: the corners hold the HUD's panels.
        overlay.Label(engine::Rect{static_cast<float>(target.width()) / 2 - 90,
                                   static_cast<float>(target.height()) - 18, 180, 16},
                      readout_->Text(), 14, engine::Color{1, 0.9f, 0.2f, 1});
    }
    interface_->Draw(world.Get<engine::UISystem>().BuildDrawList(), overlay.labels(), target);
    ++frame_;
    if (frameLimit_ > 0 && frame_ >= frameLimit_) {
        if (options_.screenshotPath) {
            engine::SaveScreenshot(target, *options_.screenshotPath);
            std::printf("mechtown: saved screenshot %s (%dx%d) after %d frames\n",
                        options_.screenshotPath->c_str(), target.width(), target.height(), frame_);
        }
        return false;
    }
    target.CopyToScreen(window_->drawableWidth(), window_->drawableHeight());
    window_->Swap();
#if !defined(__EMSCRIPTEN__)
    // In the browser the page's animation frame paces the loop.
    pacer_->Wait();
#endif
    return true;
}

int WindowLoop::Finish() {
    engine::World& world = *session_->world;
    world.Quit();
    if (options_.verbose || frameLimit_ > 0) {
        std::printf("mechtown: ran %d frames of scene \"%s\" in a window (%zu warnings)\n", frame_,
                    world.scene().name().c_str(), session_->log.Count(engine::LogLevel::Warning));
    }
    if (session_->autoplay) return AutoplayOutcome(*session_, frame_);
    return 0;
}

engine::World& WindowLoop::world() {
    return *session_->world;
}

int RunWindow(const Options& options) {
    WindowLoop loop(options);
    if (std::optional<int> failed = loop.Open()) return *failed;
    while (loop.Step()) {
    }
    RunEnded();
    return loop.Finish();
}

}  // namespace app
