/*
 * Reads the options, runs the game headless or in a window, and turns the outcome into the exit
 * code: 2 for bad options, 1 when the run throws, otherwise the run's own code. The headless loop
 * steps the world by the session's frame time instead of a measured one.
 */
#include <cstdio>
#include <exception>

#include "app/Options.h"
#include "app/Session.h"
#include "app/WebRun.h"
#include "app/WindowRun.h"

namespace {

int RunHeadless(const app::Options& options) {
    app::CatchStopSignals();
    std::unique_ptr<app::Session> session = app::StartSession(options, /*headless=*/true);
    engine::World& world = *session->world;
    int frame = 0;
    for (; frame < session->frames && !app::StopRequested() && !world.quitting(); ++frame) {
        if (session->autoplay) {
            // Leaving here skips the increment, so frame counts finished steps only: a bot done
            // before the eleventh step gives 10.
            if (session->autoplay->done()) break;
            app::StepAutoplay(*session->autoplay);
        }
        world.Step(session->frameSeconds);
    }
    // Comes before Quit, or a stop signal's watch could end the process during the quit step.
    app::RunEnded();
    world.Quit();
    if (session->autoplay) {
        std::printf("mechtown: ran %d frames of scene \"%s\"\n", frame,
                    world.scene().name().c_str());
        return app::AutoplayOutcome(*session, frame);
    }
    std::printf("mechtown: ran %d frames of scene \"%s\" (%zu objects, %zu warnings)\n", frame,
                world.scene().name().c_str(), world.scene().objectCount(),
                session->log.Count(engine::LogLevel::Warning));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    try {
        options = app::ParseOptions(argc, argv);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "mechtown: %s\n", error.what());
        return 2;
    }
    if (options.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    int code = 1;
    try {
#if defined(__EMSCRIPTEN__)
        // The page's frames run the game after main returns: the run has not ended yet.
        if (!options.headless) return app::RunInBrowser(options);
#endif
        code = options.headless ? RunHeadless(options) : app::RunWindow(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mechtown: %s\n", error.what());
    }
    // Also reached after an exception, which may have skipped the run's own call; code is then
    // still 1.
    app::RunEnded();
    return code;
}
