#include "app/Session.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "app/ClickCounter.h"
#include "app/Hands.h"
#include "app/Program.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/render/RenderSetup.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "game/GameClasses.h"
#include "game/GameSetup.h"
#include "game/frontend/GameSettings.h"
#include "game/state/Globalscript.h"
#include "game/state/Progress.h"
#include "game/state/SavedKeys.h"

namespace app {

namespace {
// How long the loop has to end by itself after a stop signal before the process is ended (a
// window frame of the sanitizer build on a busy two-core machine has taken over half a second).
constexpr auto kStopGrace = std::chrono::milliseconds(800);
constexpr double kAutoplayGameSeconds = 15 * 60;

// Set from the signal handler (the signal's number); the only state a handler may touch, with
// the pipe that wakes the watchdog.
volatile std::sig_atomic_t stopRequested = 0;
int stopPipe[2] = {-1, -1};
// The run has ended by itself: what is left (the leak checker of a sanitizer build at exit) is
// not cut short.
std::atomic<bool> runEnded{false};

void RequestStop(int signal) {
    stopRequested = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
}

// A frame (or a scene load) can run long; the signal is honoured all the same. Ending the
// process mid-write is safe: every acknowledged write is already on disk.
void WatchForAStuckStop() {
    char byte;
    while (read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(kStopGrace);
    if (runEnded) return;
    const char line[] = "mechtown: stopped by a signal in the middle of a long frame\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    _exit(128 + stopRequested);
}
// The level scene, where --mode, --level and --robot start the program; without them it starts
// at build index 0, the splash and consent screen, and the menus lead to the level.
constexpr const char* kLevelScene = "prewscenenew";

// What the level selection and the robot selection would have saved: the game mode ("mood"),
// that mode's current level for this run, and the robot ("SelectedHorse"). A level start with
// no game mode saved yet plays game mode 1, so that its rules apply.
void ChooseLevel(const Options& options, engine::Store& store, bool startsInLevel) {
    if (options.mode) {
        store.SetInt(game::keys::kMood, *options.mode);
    } else if (startsInLevel || options.level) {
        const int saved = store.GetInt(game::keys::kMood, 0);
        if (saved < 1 || saved > 3) store.SetInt(game::keys::kMood, 1);
    }
    if (options.level) {
        switch (store.GetInt(game::keys::kMood, 1)) {
            case 1:
                game::Globalscript::currentlevel = *options.level;
                break;
            case 2:
                game::Globalscript::currentlevel1 = *options.level;
                break;
            default:
                game::Globalscript::currentlevel2 = *options.level;
                break;
        }
    }
    if (options.robot) store.SetInt(game::keys::kSelectedHorse, *options.robot);
}

}  // namespace

void CatchStopSignals() {
#if defined(__EMSCRIPTEN__)
    // A page gets no signals, and the watchdog would need a thread the browser build lacks.
    return;
#endif
    if (stopPipe[0] < 0) {
        if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            throw std::runtime_error(std::string("cannot watch for stop signals: ") +
                                     std::strerror(errno));
        }
        // Only the handler's end may not block; the watchdog waits on its end.
        fcntl(stopPipe[0], F_SETFL, fcntl(stopPipe[0], F_GETFL) & ~O_NONBLOCK);
        std::thread(WatchForAStuckStop).detach();
    }
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
}

bool StopRequested() {
    return stopRequested != 0;
}

void RunEnded() {
    runEnded = true;
}

void StepAutoplay(Autoplay& autoplay) {
    try {
        autoplay.BeforeFrame();
    } catch (const engine::ScriptError& fault) {
        autoplay.Recover(fault.what());
    }
}

int AutoplayOutcome(const Session& session, int frames) {
    if (session.autoplay->keepPlaying()) {
        std::printf("mechtown: autoplay won %d levels in %.1f s of game time (%d frames); %s\n",
                    session.autoplay->wins(), session.world->time().time, frames,
                    session.autoplay->Status().c_str());
        return session.autoplay->wins() > 0 ? 0 : 1;
    }
    if (session.autoplay->done()) {
        std::printf(
            "mechtown: autoplay won the level in %.1f s of game time (%d frames), %d deaths\n",
            session.world->time().time, frames, session.autoplay->retries());
        return 0;
    }
    std::fprintf(stderr,
                 "mechtown: autoplay did not win within %d frames (%.1f s), %d deaths: %s\n",
                 frames, session.world->time().time, session.autoplay->retries(),
                 session.autoplay->Status().c_str());
    return 1;
}

std::filesystem::path AssetsDir(const Options& options) {
    if (options.assetsDir) return *options.assetsDir;
    if (const char* env = std::getenv("MECHTOWN_ASSETS")) return env;
    return MECHTOWN_ASSETS_DIR;
}

std::unique_ptr<Session> StartSession(const Options& options, bool headless) {
    auto session = std::make_unique<Session>(options.verbose ? engine::LogLevel::Debug
                                                             : engine::LogLevel::Info);
    engine::WorldSettings settings;
    settings.seed = options.seed;
    settings.assetsDir = AssetsDir(options);
    if (!std::filesystem::is_directory(settings.assetsDir)) {
        throw std::runtime_error("no assets folder at " + settings.assetsDir.string() +
                                 " (give one with --assets DIR)");
    }
    session->frameSeconds = options.frameSeconds;
    session->frames = options.frames;
    std::optional<engine::Recording> replay;
    if (options.replayPath) {
        replay = engine::ReadRecording(*options.replayPath);
        // A replay is the same run: its seed and frame time, and its length unless told.
        settings.seed = replay->seed;
        if (replay->frameDelta > engine::Time::kMaxFrameSeconds) {
            throw std::runtime_error("recording " + *options.replayPath + ": its frame time of " +
                                     std::to_string(replay->frameDelta) +
                                     " s is above the longest frame of " + LongestFrameText() +
                                     " s");
        }
        if (replay->frameDelta > 0 && replay->frameDelta < kShortestFrameSeconds) {
            throw std::runtime_error("recording " + *options.replayPath + ": its frame time of " +
                                     std::to_string(replay->frameDelta) +
                                     " s is below the shortest frame of " + ShortestFrameText() +
                                     " s");
        }
        if (replay->frames > std::numeric_limits<int>::max()) {
            throw std::runtime_error("recording " + *options.replayPath + ": its end of " +
                                     std::to_string(replay->frames) +
                                     " frames is more than a run can count (" +
                                     std::to_string(std::numeric_limits<int>::max()) + ")");
        }
        if (replay->frameDelta > 0) session->frameSeconds = replay->frameDelta;
        if (!options.framesGiven && replay->frames > 0)
            session->frames = static_cast<int>(replay->frames);
    }

    auto classes = std::make_shared<engine::ClassRegistry>();
    engine::RegisterEngineClasses(*classes);
    game::RegisterGameClasses(*classes);
    RegisterDemoClasses(*classes);
    session->world = std::make_unique<engine::World>(classes, session->log, settings);
    engine::World& world = *session->world;
    engine::EngineOptions engineOptions;
    engineOptions.headless = headless;
    engineOptions.programFolder = kProgramFolder;
    engine::InstallEngine(world, engineOptions);
    if (!headless) engine::InstallRenderSystem(world);

    std::filesystem::path savePath = options.savePath ? std::filesystem::path(*options.savePath)
                                                      : engine::Store::DefaultPath(kProgramFolder);
    engine::Store& store =
        world.Add(engine::Store::Open(savePath, session->log, {game::ProgressKeys()}));
    game::StartRun(store);
    game::InstallSettings(world);

    auto& scenes = world.Get<engine::SceneManager>();
    std::string first;
    if (options.scene) {
        first = *options.scene;
    } else if ((options.mode || options.level || options.robot) &&
               scenes.BuildIndexOf(kLevelScene) >= 0) {
        first = kLevelScene;
    }
    ChooseLevel(options, store, first == kLevelScene);
    game::CheckSavedRobot(store, session->log);
    if (first.empty()) {
        scenes.LoadNow(0);
    } else {
        scenes.LoadNow(first);
    }

    auto& input = world.Get<engine::Input>();
    if (replay) input.Replay(std::move(*replay));
    if (options.autoplay) {
        if (options.handsPath) {
            session->autoplay = std::make_unique<Autoplay>(
                world, options.keepPlaying,
                std::make_unique<Hands>(
                    world, options.handsTouch ? HandsKind::Touch : HandsKind::KeysAndMouse,
                    OpenHandsSink(*options.handsPath, session->log)));
        } else {
            session->autoplay = std::make_unique<Autoplay>(world, options.keepPlaying);
        }
        // The bot runs until it has won, within a bound on game time.
        if (!options.framesGiven)
            session->frames = static_cast<int>(kAutoplayGameSeconds / session->frameSeconds);
    }
    if (options.recordPath) input.StartRecording(*options.recordPath, session->frameSeconds);
    return session;
}

}  // namespace app
