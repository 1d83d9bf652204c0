#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/nav/NavigationSystem.h"

#include "ShippedLevel.h"

using namespace engine;

namespace {

// The level's navigation mesh ships with the assets (tools/make_navmesh.py), so a cold start
// reads it instead of building it on the first frame. Changing the level's walkable geometry
// without running the tool again fails here.
TEST(NavigationMesh, TheShippedLevelReadsItsMeshFromTheAssets) {
    game_testing::ShippedLevel level;
    const NavMeshInfo& info = level.world->Get<NavigationSystem>().navMesh();
    ASSERT_TRUE(info.present);
    EXPECT_TRUE(info.shipped) << "run: python3 tools/make_navmesh.py build/default/app/mechtown";
    EXPECT_EQ(info.cacheFile.parent_path(), std::filesystem::path(MECHTOWN_ASSETS_DIR) / "navmesh");
}

}  // namespace
