#include "app/WindowRun.h"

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

// How long a paused loop sleeps in SDL's queue before it looks at the stop flag again.
constexpr int kPausedWaitMs = 100;

// The --fps readout: the mean frame time of the last half second or so.
class FrameTimeReadout {
public:
    void Add(float seconds) {
        times_.push_back(seconds);
        if (times_.size() > 30) times_.pop_front();
    }
    std::string Text() const {
        if (times_.empty()) return "";
        float mean =
            std::accumulate(times_.begin(), times_.end(), 0.0f) / static_cast<float>(times_.size());
        char text[64];
        std::snprintf(text, sizeof text, "%.1f ms  %.0f fps", mean * 1000,
                      mean > 0 ? 1 / mean : 0.0f);
        return text;
    }

private:
    std::deque<float> times_;
};

bool CanWriteInto(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() || std::filesystem::is_directory(folder);
}

}  // namespace

int RunWindow(const Options& options) {
    const std::filesystem::path assetsDir = AssetsDir(options);
    if (!std::filesystem::is_directory(assetsDir)) {
        std::fprintf(stderr, "mechtown: no assets folder at %s (give one with --assets DIR)\n",
                     assetsDir.string().c_str());
        return 1;
    }
    // Found out before a long run, not after it.
    if (options.screenshotPath && !CanWriteInto(*options.screenshotPath)) {
        std::fprintf(stderr, "mechtown: cannot write screenshot %s: no folder %s\n",
                     options.screenshotPath->c_str(),
                     std::filesystem::path(*options.screenshotPath).parent_path().string().c_str());
        return 1;
    }

    engine::WindowSettings windowSettings;
    windowSettings.fullscreen = options.fullscreen;
    windowSettings.vsync = options.vsync;
    // A screenshot run is for scripts and tests: a hidden window that never pauses.
    windowSettings.hidden = options.screenshotPath.has_value();
    windowSettings.pauseWhenInactive = !options.screenshotPath;
    std::unique_ptr<engine::Window> window;
    try {
        window = std::make_unique<engine::Window>(windowSettings);
    } catch (const engine::WindowError& error) {
        std::fprintf(stderr, "mechtown: %s; run without a window with --headless (see --help)\n",
                     error.what());
        return 2;
    }

    // After the window: SDL sets up its own handlers for these where none is there.
    CatchStopSignals();
    std::unique_ptr<Session> session = StartSession(options, /*headless=*/false);
    engine::World& world = *session->world;
    engine::Log& log = session->log;
    engine::RenderSystem& scene = world.Get<engine::RenderSystem>();

    engine::Renderer renderer(log, assetsDir);
    engine::UiRenderer interface(log, assetsDir);
    // Straight into the window, with no copy, when it is shown; a screenshot run's hidden window
    // draws off screen, as a hidden window need not keep its pixels.
    engine::RenderTarget target =
        options.screenshotPath
            ? engine::RenderTarget(window->drawableWidth(), window->drawableHeight())
            : engine::RenderTarget::Screen(window->drawableWidth(), window->drawableHeight());
    // The 3D picture at the display settings' render scale, when that is below 1.
    std::unique_ptr<engine::RenderTarget> scaled;
    engine::EventRouter router(*window, world);
    engine::UISystem& ui = world.Get<engine::UISystem>();
    engine::Overlay& overlay = world.Get<engine::Overlay>();
    const engine::Store& store = world.Get<engine::Store>();

    auto& display = world.Get<engine::DisplaySettings>();
    display.vSyncCount = window->vsync() ? 1 : 0;
    int appliedVSync = display.vSyncCount;
    int appliedFrameRate = display.targetFrameRate;
    auto frameCap = [&] {
        if (window->vsync()) return 0;
        const int cap = ForThisRun(options.maxFps, display.targetFrameRate, kDefaultMaxFps);
        log.Info(std::string("frame cap: ") +
                 (cap == 0 ? "none" : std::to_string(cap) + " frames a second") +
                 (options.maxFps                 ? " (--max-fps)"
                  : display.targetFrameRate >= 0 ? " (settings)"
                                                 : ""));
        return cap;
    };
    // The saved window settings, against this run's command line: an option given for the run
    // (--fullscreen, --fps) wins at the start; what the player then changes in the settings
    // applies at once.
    bool appliedFullscreen = display.fullscreen;
    int appliedWidth = display.windowWidth;
    int appliedHeight = display.windowHeight;
    bool appliedReadout = display.showFrameTime;
    bool showFrameTime = options.showFps || display.showFrameTime;
    if (!windowSettings.hidden) {
        window->SetSize(display.windowWidth, display.windowHeight);
        if (!options.fullscreen && display.fullscreen) window->SetFullscreen(true);
    }
    engine::FramePacer pacer(frameCap());
    FrameTimeReadout readout;
    const int frameLimit = options.framesGiven || options.replayPath || options.autoplay
                               ? session->frames
                           : options.screenshotPath ? 1
                                                    : 0;
    int frame = 0;
    while (!StopRequested() && !world.quitting() && !window->closeRequested()) {
        router.PollAll();
        if (window->closeRequested()) break;
        if (window->paused()) {
            pacer.Pause();
            SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
            continue;
        }
        if (display.vSyncCount != appliedVSync || display.targetFrameRate != appliedFrameRate) {
            // A behaviour changed the setting (traffic cars turn vsync off, the settings panel
            // sets the frame cap): the frame limiter takes over pacing when the display's
            // refresh no longer does.
            window->SetVsync(display.vSyncCount > 0);
            pacer = engine::FramePacer(frameCap());
            appliedVSync = display.vSyncCount;
            appliedFrameRate = display.targetFrameRate;
        }
        if (display.fullscreen != appliedFullscreen) {
            window->SetFullscreen(display.fullscreen);
            appliedFullscreen = display.fullscreen;
        }
        if (display.windowWidth != appliedWidth || display.windowHeight != appliedHeight) {
            if (!windowSettings.hidden) window->SetSize(display.windowWidth, display.windowHeight);
            appliedWidth = display.windowWidth;
            appliedHeight = display.windowHeight;
        }
        if (display.showFrameTime != appliedReadout) {
            showFrameTime = display.showFrameTime;
            appliedReadout = display.showFrameTime;
        }
        float delta = pacer.BeginFrame(engine::FramePacer::Clock::now());
        readout.Add(delta);
        if (session->autoplay) {
            if (session->autoplay->done()) break;
            StepAutoplay(*session->autoplay);
        }
        world.Step(delta);

        target.Resize(window->drawableWidth(), window->drawableHeight());
        const float renderScale = std::clamp(display.renderScale, 0.25f, 1.0f);
        if (renderScale < 1) {
            const int w =
                std::max(1, static_cast<int>(static_cast<float>(target.width()) * renderScale));
            const int h =
                std::max(1, static_cast<int>(static_cast<float>(target.height()) * renderScale));
            if (!scaled) scaled = std::make_unique<engine::RenderTarget>(w, h);
            scaled->Resize(w, h);
            renderer.Render(scene, *scaled);
            scaled->CopyTo(target);
        } else {
            renderer.Render(scene, target);
        }
        overlay.RunPass(world);
        if (!store.savingWorks()) {
            overlay.Label(engine::Rect{8, 36, 520, 24},
                          store.inUseElsewhere()
                              ? "Progress is not being saved: another game has this save open"
                              : "Progress is not being saved (see the log); it is kept and tried "
                                "again",
                          16, engine::Color{1, 0.35f, 0.3f, 1});
        }
        if (showFrameTime) {
            // Bottom centre, under the form buttons' row: the corners hold the HUD's panels.
            overlay.Label(engine::Rect{static_cast<float>(target.width()) / 2 - 90,
                                       static_cast<float>(target.height()) - 18, 180, 16},
                          readout.Text(), 14, engine::Color{1, 0.9f, 0.2f, 1});
        }
        interface.Draw(ui.BuildDrawList(), overlay.labels(), target);
        ++frame;
        if (frameLimit > 0 && frame >= frameLimit) {
            if (options.screenshotPath) {
                engine::SaveScreenshot(target, *options.screenshotPath);
                std::printf("mechtown: saved screenshot %s (%dx%d) after %d frames\n",
                            options.screenshotPath->c_str(), target.width(), target.height(),
                            frame);
            }
            break;
        }
        target.CopyToScreen(window->drawableWidth(), window->drawableHeight());
        window->Swap();
        pacer.Wait();
    }
    world.Quit();
    if (options.verbose || frameLimit > 0) {
        std::printf("mechtown: ran %d frames of scene \"%s\" in a window (%zu warnings)\n", frame,
                    world.scene().name().c_str(), log.Count(engine::LogLevel::Warning));
    }
    if (session->autoplay) return AutoplayOutcome(*session, frame);
    return 0;
}

}  // namespace app
