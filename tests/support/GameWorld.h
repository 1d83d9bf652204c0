#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "game/GameClasses.h"
#include "game/GameSetup.h"
#include "game/frontend/GameBindings.h"
#include "game/level/GameManager.h"
#include "game/level/Missions.h"
#include "game/state/Globalscript.h"

namespace game_testing {

// The three game modes' current levels as a test world starts them: all different, so that a
// rule that reads another mode's level than its own decides otherwise.
inline constexpr int kStartLevel = 1;   // game mode 1
inline constexpr int kStartLevel1 = 4;  // game mode 2
inline constexpr int kStartLevel2 = 7;  // game mode 3

inline void StartLevelsApart() {
    game::Globalscript::currentlevel = kStartLevel;
    game::Globalscript::currentlevel1 = kStartLevel1;
    game::Globalscript::currentlevel2 = kStartLevel2;
}

// Plays game mode `mood` at `level`. The other two modes' levels lie on the other side of the
// last level (10) and differ from each other, so a rule that reads the wrong mode's level
// counts, wins or fails where the right one does not. With no such mode, game mode 1 gets
// `level`, so a rule that takes any other mode for mode 1 shows.
inline void PlayAt(engine::Store& store, int mood, int level) {
    store.SetInt("mood", mood);
    int* levels[] = {&game::Globalscript::currentlevel, &game::Globalscript::currentlevel1,
                     &game::Globalscript::currentlevel2};
    const int played = mood >= 1 && mood <= 3 ? mood : 1;
    int apart = level <= 10 ? 11 : 2;
    for (int mode = 1; mode <= 3; ++mode) {
        *levels[mode - 1] = mode == played ? level : apart++;
    }
}

inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(MECHTOWN_FIXTURES_DIR) / name);
    if (!in) throw std::runtime_error("missing fixture " + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A headless world of the game on the assets in `assets`: the engine's and the game's classes
// (and a test's own), the engine installed and the game's bindings, errors echoed.
inline std::unique_ptr<engine::World> NewGameWorld(
    engine::Log& log, const std::filesystem::path& assets,
    const std::function<void(engine::ClassRegistry&)>& classes = {}) {
    auto registry = std::make_shared<engine::ClassRegistry>();
    engine::RegisterEngineClasses(*registry);
    game::RegisterGameClasses(*registry);
    if (classes) classes(*registry);
    log.SetEchoLevel(engine::LogLevel::Error);
    engine::WorldSettings settings;
    settings.assetsDir = assets;
    auto world = std::make_unique<engine::World>(registry, log, settings);
    engine::InstallEngine(*world, engine::EngineOptions{});
    game::InstallBindings(*world);
    return world;
}

// A headless game: the engine's and the game's classes, a saved store in a folder of its own,
// and the game's build order (0 splash, 1 main menu, 2 robot selection, 3 the level, 4 a second
// level scene). A new GameWorld on the same folder is a restart of the app.
class GameWorld {
public:
    explicit GameWorld(std::filesystem::path folder = {}) {
        if (folder.empty()) {
            std::random_device seed;
            folder = std::filesystem::temp_directory_path() /
                     ("mechtown-game-" + std::to_string(seed()));
            owned_ = true;
        }
        folder_ = folder;
        std::filesystem::create_directories(folder_);
        world = NewGameWorld(log, folder_ / "assets");
        store = &world->Add(engine::Store::Open(folder_ / "progress.db", log));
        game::StartRun(*store);
        StartLevelsApart();
        scenes().SetBuildList({"splash", "mainmenu", "robotselection", "prewscenenew", "level2"});
        for (const char* name : {"splash", "mainmenu", "robotselection"}) {
            scenes().AddSource(name, R"({"objects": []})");
        }
    }
    ~GameWorld() {
        world.reset();
        if (owned_) std::filesystem::remove_all(folder_);
    }
    const std::filesystem::path& folder() const { return folder_; }
    // Keeps the folder for a restart after this world is gone.
    void KeepFolder() { owned_ = false; }

    engine::SceneManager& scenes() { return world->Get<engine::SceneManager>(); }
    void LoadLevel(const std::string& json, const std::string& name = "prewscenenew") {
        scenes().AddSource(name, json);
        scenes().LoadNow(name);
    }
    void Step(int frames = 1, float dt = 0.02f) { world->RunFrames(frames, dt); }
    // Steps as many frames of `dt` as make `seconds` (of game time while the time scale is 1).
    void Run(double seconds, float dt = 0.02f) {
        int frames = static_cast<int>(seconds / dt + 0.5);
        world->RunFrames(frames, dt);
    }
    // Lets the level's opening run (it waits 0.5 s, then freezes time behind the play button),
    // presses the mission panel's start button and the play button.
    void StartPlay();
    engine::GameObject& Find(const std::string& path) {
        engine::GameObject* o = world->Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool Active(const std::string& path) { return Find(path).activeInHierarchy(); }

    engine::Log log;
    std::unique_ptr<engine::World> world;
    engine::Store* store = nullptr;

private:
    std::filesystem::path folder_;
    bool owned_ = false;
};

inline void GameWorld::StartPlay() {
    Run(0.6);
    game::Missions::inst->startMission();
    game::GameManager::instance->StartGame();
}

}  // namespace game_testing
