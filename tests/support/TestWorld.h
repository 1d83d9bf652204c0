#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/data/SceneSupport.h"
#include "engine/data/Templates.h"

namespace testing_support {

// What the test behaviours saw, in order; a world part so that copies made by instantiation
// find it too.
struct CallRecord {
    std::vector<std::string> calls;
    void Add(const std::string& what) { calls.push_back(what); }
    // The calls that start with `prefix`.
    std::vector<std::string> Matching(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls) {
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        }
        return out;
    }
};

// A headless world with scene support and the classes a test registers.
class TestWorld {
public:
    explicit TestWorld(const std::function<void(engine::ClassRegistry&)>& registerClasses = {},
                       std::uint64_t seed = 1) {
        auto registry = std::make_shared<engine::ClassRegistry>();
        if (registerClasses) registerClasses(*registry);
        log.SetEchoLevel(engine::LogLevel::Error);
        engine::WorldSettings settings;
        settings.seed = seed;
        settings.assetsDir = "/nonexistent-test-assets";
        world = std::make_unique<engine::World>(registry, log, settings);
        engine::InstallSceneSupport(*world, settings.assetsDir);
        record = &world->Add(std::make_unique<CallRecord>());
    }

    engine::SceneManager& scenes() { return world->Get<engine::SceneManager>(); }
    engine::TemplateLibrary& templates() { return world->Get<engine::TemplateLibrary>(); }

    // Loads `json` as the scene `name` and makes it live.
    void Load(const std::string& json, const std::string& name = "test") {
        scenes().AddSource(name, json);
        scenes().LoadNow(name);
    }
    void Step(int frames = 1, float dt = 0.02f) { world->RunFrames(frames, dt); }
    engine::GameObject& Find(const std::string& path) {
        engine::GameObject* o = world->Find(path);
        if (!o) throw std::runtime_error("test scene has no " + path);
        return *o;
    }

    engine::Log log;
    std::unique_ptr<engine::World> world;
    CallRecord* record = nullptr;
};

}  // namespace testing_support
