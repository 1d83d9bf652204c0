#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>

#include "app/Options.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/data/SceneSupport.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "game/GameClasses.h"

namespace {

// Set from the signal handler; the only state a handler may touch.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    stopRequested = 1;
}

std::filesystem::path AssetsDir(const app::Options& options) {
    if (options.assetsDir) return *options.assetsDir;
    if (const char* env = std::getenv("MECHTOWN_ASSETS")) return env;
    return MECHTOWN_ASSETS_DIR;
}

int RunHeadless(const app::Options& options) {
    engine::Log log(options.verbose ? engine::LogLevel::Debug : engine::LogLevel::Info);
    auto classes = std::make_shared<engine::ClassRegistry>();
    engine::RegisterEngineClasses(*classes);
    game::RegisterGameClasses(*classes);

    engine::WorldSettings settings;
    settings.seed = options.seed;
    settings.assetsDir = AssetsDir(options);
    if (!std::filesystem::is_directory(settings.assetsDir)) {
        std::fprintf(stderr, "mechtown: no assets folder at %s (give one with --assets DIR)\n",
                     settings.assetsDir.string().c_str());
        return 1;
    }
    engine::World world(classes, log, settings);
    engine::InstallSceneSupport(world, settings.assetsDir);
    std::filesystem::path savePath =
        options.savePath ? std::filesystem::path(*options.savePath) : engine::Store::DefaultPath();
    world.Add(engine::Store::Open(savePath, log));

    auto& scenes = world.Get<engine::SceneManager>();
    if (options.scene) {
        scenes.LoadNow(*options.scene);
    } else {
        scenes.LoadNow(0);
    }

    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    int frame = 0;
    for (; frame < options.frames && !stopRequested && !world.quitting(); ++frame) {
        world.Step(options.frameSeconds);
    }
    world.Quit();
    std::printf("mechtown: ran %d frames of scene \"%s\" (%zu objects, %zu warnings)\n", frame,
                world.scene().name().c_str(), world.scene().objectCount(),
                log.Count(engine::LogLevel::Warning));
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
    if (!options.headless) {
        std::fprintf(stderr,
                     "mechtown: the game window is not built yet; run a scene without one with "
                     "--headless (see --help)\n");
        return 2;
    }
    try {
        return RunHeadless(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mechtown: %s\n", error.what());
        return 1;
    }
}
