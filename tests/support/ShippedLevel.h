#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/save/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/GameSetup.h"
#include "game/state/Globalscript.h"

#include "GameWorld.h"

namespace game_testing {

// How a test starts the shipped level.
struct LevelStart {
    int mood = 1;   // the game mode
    int robot = 0;  // the selected robot
    // Game mode 1's current level; the robot spawner's marker follows it in every mode.
    int level = 1;
    int screenWidth = 0;  // with screenHeight, the screen's size; 0 keeps the engine's
    int screenHeight = 0;
    std::function<void(engine::ClassRegistry&)> classes = {};  // a test's own behaviours
    // Runs once the run has started and the start's values are stored, before the scene loads.
    std::function<void(engine::Store&)> beforeLoad = {};
    bool play = false;  // presses the play group's "Start" once the scene has loaded
};

// The level scene as the game ships it (the project's assets and build list, build index 3),
// headless, as the program loads it: the game's classes and bindings, a run started on a saved
// store in a folder of its own.
class ShippedLevel {
public:
    static constexpr float kFrame = 0.02f;

    explicit ShippedLevel(const LevelStart& start = {}) {
        std::random_device seed;
        folder_ = std::filesystem::temp_directory_path() /
                  ("mechtown-shipped-level-" + std::to_string(seed()));
        std::filesystem::create_directories(folder_);
        world = NewGameWorld(log, MECHTOWN_ASSETS_DIR, start.classes);
        store = &world->Add(engine::Store::Open(folder_ / "progress.db", log));
        game::StartRun(*store);
        store->SetInt("mood", start.mood);
        store->SetInt("SelectedHorse", start.robot);
        game::Globalscript::currentlevel = start.level;
        if (start.screenWidth > 0) {
            input().SetScreenSize(start.screenWidth, start.screenHeight);
            world->Get<engine::UISystem>().SetScreenSize(start.screenWidth, start.screenHeight);
        }
        if (start.beforeLoad) start.beforeLoad(*store);
        world->Get<engine::SceneManager>().LoadNow(3);
        if (start.play) Start();
    }
    ~ShippedLevel() {
        world.reset();
        std::filesystem::remove_all(folder_);
    }
    ShippedLevel(const ShippedLevel&) = delete;
    ShippedLevel& operator=(const ShippedLevel&) = delete;

    // Steps as many frames as make `seconds` of game time at full speed.
    void Run(double seconds) {
        world->RunFrames(static_cast<int>(std::lround(seconds / kFrame)), kFrame);
    }
    engine::GameObject& Find(const std::string& path) {
        engine::GameObject* o = world->Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool Shown(const std::string& path) { return Find(path).activeInHierarchy(); }
    engine::Vec3 At(const std::string& path) { return Find(path).transform().position(); }
    // Presses the button at `path`, which must be on screen, and runs the frame it acts in.
    void Click(const std::string& path) {
        ASSERT_TRUE(Shown(path)) << path << " is not on screen";
        Find(path).Require<engine::Button>().Click();
        world->RunFrames(1, kFrame);
    }
    // A key pressed for one frame and let go on the next.
    void Key(engine::Key key) {
        input().Feed(engine::InputEvent::KeyDown(key));
        world->RunFrames(1, kFrame);
        input().Feed(engine::InputEvent::KeyUp(key));
        world->RunFrames(1, kFrame);
    }
    // The play group shows half a second in; its "Start" begins the level.
    void Start() {
        Run(1);
        Click("Canvas/Statement/PlayButton/Start");
    }
    // Waits for the scene load that a button started (in the background or at the frame's
    // end) to replace the scene that was there.
    void RunUntilScene(const std::string& name) {
        const engine::Scene* was = &world->scene();
        for (int frame = 0; frame < 200 && &world->scene() == was; ++frame)
            world->RunFrames(1, kFrame);
        ASSERT_EQ(scene(), name);
    }
    std::string scene() const { return world->scene().name(); }
    float timeScale() const { return world->time().timeScale; }
    engine::Input& input() { return world->Get<engine::Input>(); }
    // Every warning and error the level logged.
    std::vector<std::string> Problems() const { return log.Find("", engine::LogLevel::Warning); }

    engine::Log log;
    std::unique_ptr<engine::World> world;
    engine::Store* store = nullptr;

private:
    std::filesystem::path folder_;
};

// The level's generic transforming model (the object transformation's, below its root) and its
// two clips.
inline constexpr const char* kGenericModel = "Shapes/Generic";
inline constexpr const char* kGenericToShape = "generic_robot_to_shape";
inline constexpr const char* kGenericToRobot = "generic_shape_to_robot";

// The shipped level in game mode 1 with robot 0 at game mode 1's level `level`, its play
// started.
class PlayedLevel : public ShippedLevel {
public:
    explicit PlayedLevel(int level = 1) : ShippedLevel({.level = level, .play = true}) {}
};

}  // namespace game_testing
