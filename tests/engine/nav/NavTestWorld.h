#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "TestWorld.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSetup.h"
#include "engine/nav/NavigationSystem.h"

namespace nav_testing {

// A fresh folder under the system's temporary folder, removed with its contents afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mechtown-nav-XXXXXX");
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A headless world with navigation installed, caching into `cacheDir`.
class NavTestWorld : public testing_support::TestWorld {
public:
    explicit NavTestWorld(const std::filesystem::path& cacheDir, engine::NavSettings settings = {})
        : TestWorld(engine::RegisterNavClasses) {
        settings.cacheDir = cacheDir;
        engine::InstallNavigation(*world, settings);
    }

    engine::NavigationSystem& nav() { return world->Get<engine::NavigationSystem>(); }
    engine::NavMeshAgent& Agent(const std::string& path) {
        engine::NavMeshAgent* agent = Find(path).GetComponent<engine::NavMeshAgent>();
        if (!agent) throw std::runtime_error(path + " has no NavMeshAgent");
        return *agent;
    }
    // Frames of 20 ms until `done()` holds or `seconds` have passed; true when it held.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds / 0.02f); ++frame) {
            Step();
            if (done()) return true;
        }
        return false;
    }
};

// A 20 x 20 m ground whose top is at y = 0, and a wall 12 m wide across its middle (z = 0), so
// that an agent going from z < 0 to z > 0 has to walk around one of its ends.
inline std::string GroundAndWall(const std::string& moreObjects = "") {
    return R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "NavMeshSurface", "fields": {"size": [20, 1, 20]}}]},
      {"name": "Wall", "position": [0, 1, 0],
       "components": [{"type": "NavMeshObstacle", "fields": {"size": [12, 2, 1]}}]})" +
           (moreObjects.empty() ? "" : ",\n" + moreObjects) + "]}";
}

inline std::string AgentObject(const std::string& name, const engine::Vec3& at,
                               const std::string& fields = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + ", " + std::to_string(at.z) +
           R"(], "components": [{"type": "NavMeshAgent", "fields": {)" + fields + "}}]}";
}

}  // namespace nav_testing
