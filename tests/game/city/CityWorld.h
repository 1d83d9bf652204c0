#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/anim/AnimatorLibrary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"
#include "engine/data/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "game/GameClasses.h"
#include "game/city/CityClasses.h"
#include "game/city/NavMeshMovement.h"
#include "game/frontend/GameBindings.h"
#include "game/player/PlayersHolder.h"
#include "game/state/Globalscript.h"

namespace city_testing {

// The game fixture's headless world, reading the project's own assets (so the city's sounds
// load from assets/sounds) and with a saved store in a folder of its own. The class-wide state
// of the city starts afresh with each world.
class CityWorld {
public:
    explicit CityWorld(const std::function<void(engine::ClassRegistry&)>& more = {}) {
        std::random_device seed;
        folder_ =
            std::filesystem::temp_directory_path() / ("mechtown-city-" + std::to_string(seed()));
        std::filesystem::create_directories(folder_);
        game::ResetClassWideState();
        game_testing::StartLevelsApart();
        world = game_testing::NewGameWorld(log, MECHTOWN_ASSETS_DIR, more);
        store = &world->Add(engine::Store::Open(folder_ / "progress.db", log));
    }
    ~CityWorld() {
        world.reset();
        std::filesystem::remove_all(folder_);
    }

    // The city fixture (score checker "Checker", level targets "Targets", sound player
    // "Sound") with `objects` (comma-separated object entries) added.
    static std::string Scene(const std::string& objects) {
        std::string scene = game_testing::ReadFixture("city.json");
        if (!objects.empty()) scene.insert(scene.rfind(']'), ",\n" + objects);
        return scene;
    }
    void Load(const std::string& json) {
        auto& scenes = world->Get<engine::SceneManager>();
        scenes.AddSource("city", json);
        scenes.LoadNow("city");
    }
    void Play(int mood, int level) { game_testing::PlayAt(*store, mood, level); }
    void AddTemplate(const std::string& name, std::string json) {
        world->Get<engine::TemplateLibrary>().AddSource(name, std::move(json));
    }
    void AddAnimator(const std::string& name, std::string json) {
        world->Get<engine::AnimatorLibrary>().AddSource(name, std::move(json));
    }

    void Step(int frames = 1, float dt = 0.02f) { world->RunFrames(frames, dt); }
    void Run(double seconds, float dt = 0.02f) {
        world->RunFrames(static_cast<int>(seconds / dt + 0.5), dt);
    }
    engine::GameObject& Find(const std::string& path) {
        engine::GameObject* o = world->Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* c = Find(path).GetComponent<T>();
        if (!c) throw std::runtime_error(path + " lacks the component asked for");
        return *c;
    }
    engine::Vec3 Position(const std::string& path) { return Find(path).transform().position(); }
    // Root objects of that name, active or not.
    int CountNamed(const std::string& name) {
        int n = 0;
        for (engine::GameObject* root : world->scene().roots())
            n += root->name() == name;
        return n;
    }

    // Sends `striker` (a body) into `target` along `direction`, from `reach` units before the
    // target's origin at 10 units per second, lets the contact happen, then parks the striker
    // far away so that its next strike is a new contact.
    void Strike(const std::string& striker, const std::string& target,
                engine::Vec3 direction = {0, 0, 1}, float reach = 2) {
        Launch(striker, target, direction, reach);
        Step(12);
        Park(striker);
    }
    // As Strike, without waiting: aimed at the target's origin raised by `lift`.
    void Launch(const std::string& striker, const std::string& target, engine::Vec3 direction,
                float reach, engine::Vec3 lift = {0, 0, 0}) {
        engine::GameObject& s = Find(striker);
        direction = glm::normalize(direction);
        s.transform().SetPosition(Position(target) + lift - direction * reach);
        s.GetComponent<engine::Rigidbody>()->SetVelocity(direction * 10.0f);
    }
    void Park(const std::string& striker) {
        engine::GameObject& s = Find(striker);
        s.transform().SetPosition({500, 500, 500});
        s.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 0});
        Step(2);
    }
    // Steps frames of 20 ms until `done()` holds, at most `seconds`; true when it held.
    template <class F>
    bool StepUntil(F done, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / 0.02 + 0.5); ++frame) {
            Step();
            if (done()) return true;
        }
        return false;
    }

    // Main clips started so far, by clip name, in order.
    std::vector<std::string> Played() {
        std::vector<std::string> clips;
        auto* device = world->Get<engine::AudioMixer>().silentDevice();
        for (const engine::PlayRecord& r : device->history()) {
            if (!r.oneShot) clips.push_back(r.clip);
        }
        return clips;
    }
    int TimesPlayed(const std::string& clip) {
        int n = 0;
        for (const std::string& c : Played())
            n += c == clip;
        return n;
    }
    std::size_t Warnings() const { return log.Count(engine::LogLevel::Warning); }
    // Warning lines that name `what` (an object path, a class, a hook).
    std::size_t WarningsAbout(const std::string& what) const {
        return log.Find(what, engine::LogLevel::Warning).size();
    }

    engine::Log log;
    std::unique_ptr<engine::World> world;
    engine::Store* store = nullptr;

private:
    std::filesystem::path folder_;
};

// A light "Player" body floating at the origin's far side, to strike with: light enough that
// its own momentum barely moves what it hits.
inline std::string Striker(const std::string& name = "Robot", const std::string& tag = "Player") {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [500, 500, 500],
       "components": [{"type": "Rigidbody", "fields": {"mass": 0.01, "useGravity": false}},
                      {"type": "SphereCollider", "fields": {"radius": 0.5}}]})";
}

inline std::string V(const engine::Vec3& v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}

}  // namespace city_testing
