#pragma once

#include <filesystem>
#include <memory>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace app {

// The game as the program runs it, in a window or headless: the engine's and the game's
// classes, every engine system, the saved store, the run's totals seeded from it, the first
// scene loaded, and recording or replay started.
struct Session {
    // The program reads only the counts; a short history keeps a long run's memory flat.
    explicit Session(engine::LogLevel echo) : log(echo, 256) {}

    engine::Log log;
    std::unique_ptr<engine::World> world;
    float frameSeconds = 0;              // the replay's frame time, or the option's (headless runs)
    int frames = 0;                      // frames to run: the option's, or the recording's length
    std::unique_ptr<Autoplay> autoplay;  // with --autoplay
};

std::filesystem::path AssetsDir(const Options& options);

// Throws std::runtime_error (and its kinds) with a message for the user: no assets folder,
// an unknown scene, a scene file with a mistake, a recording that cannot be read.
std::unique_ptr<Session> StartSession(const Options& options, bool headless);

// SIGTERM and SIGINT ask the run to end normally (its quit step still runs); a run that has
// not left its loop 0.8 s after the signal (a frame or a load running long) is ended there, with
// exit code 128 + the signal. Throws std::runtime_error when the watch cannot be set up.
void CatchStopSignals();
bool StopRequested();
// The run's loop has ended by itself: its quit step and teardown (slow under the sanitizers on a
// busy machine) are not cut short by a stop signal's watch.
void RunEnded();

// The bot's step before a frame. A handler fault it runs into (a missing reference, an index
// outside a list) is caught here, so a run never ends on one: the bot logs it and plans again.
void StepAutoplay(Autoplay& autoplay);

// How a run with the bot ends: 0 when it won and went on (with --keep-playing: won at least
// once), else 1 with one line on stderr.
int AutoplayOutcome(const Session& session, int frames);

}  // namespace app
