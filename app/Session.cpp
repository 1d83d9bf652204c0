#include "app/Session.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "app/ClickCounter.h"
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
#include "game/state/SavedKeys.h"

namespace app {

namespace {
// Set from the signal handler; the only state a handler may touch.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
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
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
}

bool StopRequested() {
    return stopRequested != 0;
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
    engine::InstallEngine(world, engineOptions);
    if (!headless) engine::InstallRenderSystem(world);

    std::filesystem::path savePath =
        options.savePath ? std::filesystem::path(*options.savePath) : engine::Store::DefaultPath();
    engine::Store& store = world.Add(engine::Store::Open(savePath, session->log));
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
    if (first.empty()) {
        scenes.LoadNow(0);
    } else {
        scenes.LoadNow(first);
    }

    auto& input = world.Get<engine::Input>();
    if (replay) input.Replay(std::move(*replay));
    if (options.recordPath) input.StartRecording(*options.recordPath, session->frameSeconds);
    return session;
}

}  // namespace app
