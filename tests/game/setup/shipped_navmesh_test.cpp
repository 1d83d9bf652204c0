#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/save/Store.h"
#include "engine/setup/Setup.h"
#include "game/GameClasses.h"
#include "game/GameSetup.h"

using namespace engine;

namespace {

// The level's navigation mesh ships with the assets (tools/make_navmesh.py), so a cold start
// reads it instead of building it on the first frame. Changing the level's walkable geometry
// without running the tool again fails here.
TEST(NavigationMesh, TheShippedLevelReadsItsMeshFromTheAssets) {
    auto registry = std::make_shared<ClassRegistry>();
    RegisterEngineClasses(*registry);
    game::RegisterGameClasses(*registry);
    Log log{LogLevel::Error};
    WorldSettings settings;
    settings.assetsDir = MECHTOWN_ASSETS_DIR;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("mechtown-navmesh-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    {
        World world(registry, log, settings);
        InstallEngine(world, EngineOptions{});
        game::StartRun(world.Add(Store::Open(folder / "progress.db", log)));
        world.Get<SceneManager>().LoadNow("prewscenenew");
        const NavMeshInfo& info = world.Get<NavigationSystem>().navMesh();
        ASSERT_TRUE(info.present);
        EXPECT_TRUE(info.shipped)
            << "run: python3 tools/make_navmesh.py build/default/app/mechtown";
        EXPECT_EQ(info.cacheFile.parent_path(),
                  std::filesystem::path(MECHTOWN_ASSETS_DIR) / "navmesh");
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
