/*
 * Checks how a scene's navigation mesh is built, cached on disk and used by agents, and how
 * navigation is installed. The mesh tests start a world on a temporary cache folder, load a JSON
 * scene, then read the outcome from the mesh info, the log and where an agent ends up. Where a
 * test needs a second load, the folder is declared before the worlds and outlives them, so a file
 * written by one world is found by the next. The damage tests edit that file between two loads.
 * The last tests cover choosing the cache folder, scenes that give no mesh, scene changes within
 * one world, and refused settings.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "NavTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/Fnv1a.h"

using namespace engine;
using nav_testing::AgentObject;
using nav_testing::GroundAndWall;
using nav_testing::NavTestWorld;
using nav_testing::TempDir;

namespace {

// The walker starts at z = -6 and the tests send it to z = 6, so a successful walk shows a mesh
// that leads past the wall, not just one that exists.
const std::string kScene = GroundAndWall(AgentObject("Walker", {0, 0, -6}));

// Stream buffer iterators take the raw bytes, skipping no whitespace. A file that can't be opened
// gives an empty vector, not an error, so the caller has to check the size.
std::vector<char> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
}

// Truncating matters when the new content is shorter: without it a cut or emptied file could keep
// its old tail.
void WriteFile(const std::filesystem::path& file, const std::vector<char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Cache file layout: a 36-byte header whose last 8 bytes are the checksum of the rest, then 32
// bytes of mesh parameters and tile count, then each tile's size and data.
constexpr std::size_t kHeader = 36;
// 36 + 32 = 68, where the first tile's size begins; its data follows 4 bytes later.
constexpr std::size_t kFirstTile = kHeader + 32;

// Makes a damaged body pass the checksum, so that a test reaches the checks behind it. The sum
// covers the bytes from 36 to the end and goes into bytes 28 to 35. Needs at least 36 bytes, since
// the unsigned subtraction would wrap on fewer.
void Reseal(std::vector<char>& b) {
    Fnv1a h;
    h.Bytes(b.data() + kHeader, b.size() - kHeader);
    const std::uint64_t sum = h.hash();
    // Copied bytewise because offset 28 is not a multiple of 8, so a direct 64-bit store could be
    // misaligned.
    std::memcpy(b.data() + kHeader - sizeof sum, &sum, sizeof sum);
}

// False at once if the destination is refused, otherwise whether the agent came near the goal in
// the time allowed. It steps the world, so check what must hold straight after loading before
// calling it.
bool Reaches(NavTestWorld& t, const std::string& agentPath, const Vec3& goal) {
    NavMeshAgent& agent = t.Agent(agentPath);
    if (!agent.SetDestination(goal)) return false;
    return t.StepUntil(
        [&] {
            const Vec3 p = agent.transform().position();
            // Only x and z count, so a small difference in height can't fail a walk. An agent at
            // (0.05, 6.05) for a goal of (0, 6) is about 0.07 away and has arrived.
            return glm::length(Vec2(p.x - goal.x, p.z - goal.z)) < 0.1f;
        },
        20);
}

TEST(NavMeshCache, TheSecondLoadOfTheSameSceneReadsTheCacheFile) {
    TempDir cache;
    // A copy, kept outside the block because the first world is gone by the time the second is
    // compared with it.
    NavMeshInfo first;
    {
        NavTestWorld t(cache.path());
        t.Load(kScene);
        first = t.nav().navMesh();
        ASSERT_TRUE(first.present);
        EXPECT_FALSE(first.fromCache);
        EXPECT_EQ(first.cacheFile.parent_path(), cache.path());
        EXPECT_TRUE(std::filesystem::exists(first.cacheFile));
        EXPECT_GT(first.polygons, 0);
    }
    NavTestWorld t(cache.path());
    t.Load(kScene);
    const NavMeshInfo& second = t.nav().navMesh();
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.key, first.key);
    EXPECT_EQ(second.tiles, first.tiles);
    EXPECT_EQ(second.polygons, first.polygons);
    EXPECT_TRUE(t.log.Contains("read from " + first.cacheFile.string()));
    EXPECT_TRUE(Reaches(t, "Walker", {0, 0, 6}));
}

// A mesh shipped beside the scenes is read first, by the same key, and never written; the
// user's cache is then neither read nor written. A shipped folder without the key's mesh (the
// scene changed since it was made) costs only a build into the cache.
TEST(NavMeshCache, AMeshShippedWithTheScenesIsReadFirstAndNeverWritten) {
    // The third folder stays empty: it plays the shipped folder that lacks this scene's mesh.
    TempDir cache, shipped, stale;
    std::filesystem::path built;
    {
        NavTestWorld t(cache.path());
        t.Load(kScene);
        built = t.nav().navMesh().cacheFile;
    }
    // Moved, not copied, so the cache is empty again and a file found there later must have been
    // written by a later load. The name is kept because the mesh is looked up by it.
    std::filesystem::rename(built, shipped.path() / built.filename());
    NavSettings settings;
    settings.shippedDir = shipped.path();
    {
        NavTestWorld t(cache.path(), settings);
        t.Load(kScene);
        const NavMeshInfo& info = t.nav().navMesh();
        EXPECT_TRUE(info.shipped);
        EXPECT_EQ(info.cacheFile, shipped.path() / built.filename());
        EXPECT_FALSE(std::filesystem::exists(built)) << "the user's cache is not written";
        EXPECT_TRUE(Reaches(t, "Walker", {0, 0, 6}));
    }
    settings.shippedDir = stale.path();
    NavTestWorld t(cache.path(), settings);
    t.Load(kScene);
    EXPECT_FALSE(t.nav().navMesh().shipped);
    EXPECT_FALSE(t.nav().navMesh().fromCache);
    // Back under the same name as before: the shipped folder is no part of what names the file.
    EXPECT_TRUE(std::filesystem::exists(built));
    EXPECT_TRUE(std::filesystem::is_empty(stale.path()));
}

TEST(NavMeshCache, AChangeOfGeometryOrOfABuildSettingMakesANewKey) {
    TempDir cache;
    std::uint64_t base = 0;
    {
        NavTestWorld t(cache.path());
        t.Load(kScene);
        base = t.nav().navMesh().key;
    }
    // An empty function means default settings, for the variants that change only the scene.
    struct Variant {
        const char* name;
        std::function<void(NavSettings&)> settings;
        std::string scene;
    };
    NavSettings finer;
    const std::vector<Variant> variants = {
        {"wall moved",
         {},
         [] {
             // 21 is the length of the text searched for and must change with it. If the text is
             // no longer in the scene, replace throws, so the variant can't quietly test an
             // unchanged scene.
             std::string s = kScene;
             s.replace(s.find(R"("position": [0, 1, 0])"), 21, R"("position": [1, 1, 0])");
             return s;
         }()},
        {"ground turned",
         {},
         [] {
             std::string s = kScene;
             s.replace(s.find(R"("position": [0, -0.5, 0],)"), 25,
                       R"("position": [0, -0.5, 0], "rotation": [0, 10, 0],)");
             return s;
         }()},
        {"cell size", [](NavSettings& s) { s.mesh.cellSize = 0.2f; }, kScene},
        {"agent radius", [](NavSettings& s) { s.mesh.agentRadius = 0.4f; }, kScene},
        {"tile size", [](NavSettings& s) { s.mesh.tileSize = 32; }, kScene},
    };
    // The variants share the folder with the base scene and with each other, so a key that
    // repeated an earlier one would show up as a read from the cache.
    for (const Variant& v : variants) {
        NavSettings settings;
        // Calling an empty std::function would throw.
        if (v.settings) v.settings(settings);
        NavTestWorld t(cache.path(), settings);
        t.Load(v.scene);
        EXPECT_NE(t.nav().navMesh().key, base) << v.name;
        EXPECT_FALSE(t.nav().navMesh().fromCache) << v.name;
    }
}

// One way to spoil a good cache file: the function edits its bytes in place and may change their
// number.
struct Damage {
    const char* name;
    std::function<void(std::vector<char>&)> apply;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

class DamagedCacheFile : public testing::TestWithParam<Damage> {};

// Three loads of one scene: the first writes the file, the second meets it damaged and rebuilds,
// the third shows that the rebuilt mesh replaced the damaged file.
TEST_P(DamagedCacheFile, IsRebuiltWithOneWarningAndWrittenAnew) {
    TempDir cache;
    std::filesystem::path file;
    {
        NavTestWorld t(cache.path());
        t.Load(kScene);
        file = t.nav().navMesh().cacheFile;
    }
    std::vector<char> bytes = ReadFile(file);
    // Keeps the edits below inside the file. The furthest fixed offset is 72, and with more than
    // 100 bytes the one 40 from the end lies beyond 60, past the header and so under the checksum.
    ASSERT_GT(bytes.size(), 100u);
    GetParam().apply(bytes);
    WriteFile(file, bytes);
    {
        NavTestWorld t(cache.path());
        t.Load(kScene);
        EXPECT_TRUE(t.nav().navMesh().present);
        EXPECT_FALSE(t.nav().navMesh().fromCache);
        EXPECT_EQ(t.log.Find(file.string(), LogLevel::Warning).size(), 1u);
        // Together with the line above: the one warning names the file, and there is no other.
        EXPECT_EQ(t.log.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(Reaches(t, "Walker", {0, 0, 6}));
    }
    NavTestWorld t(cache.path());
    t.Load(kScene);
    EXPECT_TRUE(t.nav().navMesh().fromCache);
}

// The first four cases damage the file as a whole. The changed key sits in the header, which the
// checksum doesn't cover, so the sum still fits and the key itself has to be compared. The last
// two reseal the file to get past the checksum. The names become parts of test names, so they hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    NavMeshCache, DamagedCacheFile,
    testing::Values(Damage{"CutShort", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
                    Damage{"OneByteFlipped",
                           [](std::vector<char>& b) { b[b.size() - 40] ^= 0x5a; }},
                    Damage{"Empty", [](std::vector<char>& b) { b.clear(); }},
                    Damage{"NotACacheFile",
                           [](std::vector<char>& b) {
                               // 15 bytes, shorter than the header alone.
                               const std::string text = "{\"objects\": []}";
                               b.assign(text.begin(), text.end());
                           }},
                    Damage{"HeaderOfAnotherKey", [](std::vector<char>& b) { b[12] ^= 1; }},
                    // Past the checksum: the file is whole, but what it says is not.
                    Damage{"TileSizeLies",
                           [](std::vector<char>& b) {
                               // The size no longer matches the data that follows, though the
                               // checksum does.
                               b[kFirstTile] = static_cast<char>(b[kFirstTile] + 8);
                               Reseal(b);
                           }},
                    Damage{"TileIsNotDetourData",
                           [](std::vector<char>& b) {
                               // Flips bits in the first byte of the tile's data and leaves its
                               // size true.
                               b[kFirstTile + 4] ^= 0x7f;
                               Reseal(b);
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshCache, AFolderThatCannotBeWrittenOnlyCostsTheCache) {
    TempDir cache;
    // A folder can't be made beneath a regular file, whoever runs the test; taking away write
    // permission would not stop root.
    const std::filesystem::path blocker = cache.path() / "file";
    WriteFile(blocker, {'x'});
    NavTestWorld t(blocker / "navmesh");
    t.Load(kScene);
    EXPECT_TRUE(t.nav().navMesh().present);
    EXPECT_EQ(t.log.Find("mesh not cached", LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(Reaches(t, "Walker", {0, 0, 6}));
}

TEST(NavMeshCache, TheDefaultFolderFollowsTheUsersCacheHome) {
    // Puts a variable back when the test ends, even early: the environment belongs to the whole
    // process, so later tests would see the change.
    struct Env {
        const char* name;
        // Empty when the variable was unset, which differs from set to an empty string; the
        // destructor restores either state.
        std::optional<std::string> saved;
        explicit Env(const char* n) : name(n) {
            // Copied at once, as a later setenv may invalidate the pointer from getenv.
            if (const char* v = std::getenv(n)) saved = v;
        }
        ~Env() {
            if (saved) {
                ::setenv(name, saved->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    };
    // Both are saved before the first setenv below.
    Env xdg("XDG_CACHE_HOME");
    Env home("HOME");
    NavSettings settings;
    ::setenv("XDG_CACHE_HOME", "/var/cache/someone", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(ResolveNavCacheDir(settings), "") << "no program folder: no cache of its own";
    settings.programFolder = "mechtown";
    EXPECT_EQ(ResolveNavCacheDir(settings), "/var/cache/someone/mechtown/navmesh");
    ::setenv("XDG_CACHE_HOME", "", 1);
    // An empty variable counts as unset, and the folder falls back to .cache under the home
    // folder.
    EXPECT_EQ(ResolveNavCacheDir(settings), "/home/someone/.cache/mechtown/navmesh");
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(ResolveNavCacheDir(settings), "/home/someone/.cache/mechtown/navmesh");
    settings.cacheDir = "/elsewhere";
    // A folder set outright wins over the environment and is used as it stands, with no program
    // folder added.
    EXPECT_EQ(ResolveNavCacheDir(settings), "/elsewhere");
}

// The sizes are full edge lengths; the test halves them itself.
struct ObstacleCase {
    const char* name;
    Vec3 size;
    float yaw = 0;  // degrees about +Y
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const ObstacleCase& c, std::ostream* os) {
    *os << c.name;
}

class Obstacle : public testing::TestWithParam<ObstacleCase> {};

// The nearest walkable point to the middle of an obstacle is outside it by the agent radius.
TEST_P(Obstacle, IsCutOutWithTheAgentRadiusKeptClear) {
    const Vec3 size = GetParam().size;
    TempDir cache;
    NavTestWorld t(cache.path());
    // The ground's top is at y = 0, and the block's middle is set at half its height so that it
    // stands on it: a 0.3 high block is centred at 0.15.
    t.Load(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "NavMeshSurface", "fields": {"size": [20, 1, 20]}}]},
      {"name": "Block", "position": [0, )" +
           std::to_string(size.y / 2) + R"(, 0], "rotation": [0, )" +
           std::to_string(GetParam().yaw) +
           R"(, 0], "components": [{"type": "NavMeshObstacle", "fields": {"size": [)" +
           std::to_string(size.x) + ", " + std::to_string(size.y) + ", " + std::to_string(size.z) +
           R"(]}}]},
      )" + AgentObject("Walker", {-8, 0, -8}) +
           "]}");
    NavMeshAgent& agent = t.Agent("Walker");
    // Asks for a spot next to the block's middle, which is cut out of the mesh, so the agent lands
    // on the nearest walkable point. The 0.2 makes one side the nearer.
    ASSERT_TRUE(agent.Warp({0, 0, 0.2f}));
    // Measured in the block's own space, so that the turned block is compared along its own sides.
    const Vec3 p = t.Find("Block").transform().InverseTransformPoint(agent.transform().position());
    // How far the point lies beyond the nearest face, negative inside the box. For the wall, a
    // point at x = 0, z = 1 gives max(0 - 6, 1 - 0.5) = 0.5.
    const float outside = std::max(std::abs(p.x) - size.x / 2, std::abs(p.z) - size.z / 2);
    const float radius = NavMeshBuildSettings{}.agentRadius;
    const float cell = NavMeshBuildSettings{}.cellSize;
    // The mesh is built on a grid of cells, so its edge can miss the exact radius: one cell too
    // near or two too far is accepted.
    EXPECT_GE(outside, radius - cell) << "at " << p.x << ", " << p.z;
    EXPECT_LE(outside, radius + 2 * cell) << "at " << p.x << ", " << p.z;
}

INSTANTIATE_TEST_SUITE_P(NavMesh, Obstacle,
                         testing::Values(ObstacleCase{"Wall", {12, 2, 1}},
                                         ObstacleCase{"LowEnoughToStepOn", {2, 0.3f, 2}},
                                         ObstacleCase{"Thin", {3, 1, 0.1f}},
                                         ObstacleCase{"Turned", {6, 2, 1}, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// The surfaces are JSON objects without a trailing comma, or empty for none; the last field is a
// piece of the log line expected.
struct NoMeshCase {
    const char* name;
    std::string surfaces;
    const char* logged;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const NoMeshCase& c, std::ostream* os) {
    *os << c.name;
}

class NoMesh : public testing::TestWithParam<NoMeshCase> {};

TEST_P(NoMesh, LeavesTheAgentsIdleAfterOneLogLine) {
    const NoMeshCase& c = GetParam();
    TempDir cache;
    NavTestWorld t(cache.path());
    // The comma is added only after a surface, since JSON allows none at the start of a list.
    t.Load(R"({"objects": [)" + c.surfaces + (c.surfaces.empty() ? "" : ", ") +
           AgentObject("Walker", {0, 0, 0}) + "]}");
    EXPECT_FALSE(t.nav().navMesh().present);
    EXPECT_EQ(t.log.Find(c.logged).size(), 1u) << c.logged;
    // Counted after loading, so that twenty refused destinations and steps must add nothing: a
    // game asking every frame doesn't flood the log.
    const std::size_t lines = t.log.Lines().size();
    NavMeshAgent& agent = t.Agent("Walker");
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
        t.Step();
    }
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.velocity(), Vec3(0));
    // Compared exactly, because an idle agent must not be moved at all.
    EXPECT_EQ(agent.transform().position(), Vec3(0));
    EXPECT_EQ(t.log.Lines().size(), lines);
}

// One case for each way to end without a mesh: no surface, a slope of 60 degrees, a box of no
// height, two surfaces too far apart, and ground 20 * 10000 = 200000 units on a side, which needs
// too many tiles.
INSTANTIATE_TEST_SUITE_P(
    NavMesh, NoMesh,
    testing::Values(NoMeshCase{"NoSurface", "", "has no usable NavMeshSurface"},
                    NoMeshCase{"TooSteep",
                               R"({"name": "Cliff", "rotation": [60, 0, 0],
                        "components": [{"type": "NavMeshSurface", "fields": {"size": [20, 1, 20]}}]})",
                               "nothing is walkable"},
                    NoMeshCase{"FlatBox", R"({"name": "Sheet",
                        "components": [{"type": "NavMeshSurface", "fields": {"size": [20, 0, 20]}}]})",
                               "Sheet: NavMeshSurface size must be above 0"},
                    // Each value is within the loader's bounds; scaled
                    // parents put the ground 10^12 m out.
                    NoMeshCase{"FarOut", R"({"name": "Far", "scale": [10000, 1, 10000],
                        "children": [{"name": "Further", "scale": [10000, 1, 10000], "children": [{"name": "Ground",
                        "position": [10000, 0, 10000],
                        "components": [{"type": "NavMeshSurface", "fields": {"size": [20, 1, 20]}}]}]}]},
                        {"name": "Home", "components": [{"type": "NavMeshSurface", "fields": {"size": [20, 1, 20]}}]})",
                               "cells on an axis: an object lies far out"},
                    NoMeshCase{"HugeGround", R"({"name": "Plain", "scale": [10000, 1, 10000],
                        "components": [{"type": "NavMeshSurface", "fields": {"size": [20, 1, 20]}}]})",
                               "tiles, more than 16384: raise tileSize"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three scenes go through one world, so a mesh or agent left over from the scene before would
// show.
TEST(NavMesh, EachSceneGetsItsOwnMeshAndCrowd) {
    TempDir cache;
    NavTestWorld t(cache.path());
    t.Load(kScene, "first");
    t.Step();
    const std::uint64_t firstKey = t.nav().navMesh().key;
    ASSERT_EQ(t.nav().crowdSize(), 1);

    // The ground's top is at y = 5 and it spans x from 95 to 105, nowhere near the first scene's
    // ground, so a walk here can't succeed on the old mesh.
    t.Load(R"({"objects": [
      {"name": "Ground", "position": [100, 4.5, 0],
       "components": [{"type": "NavMeshSurface", "fields": {"size": [10, 1, 10]}}]},
      )" + AgentObject("Walker", {98, 5, 0}) +
               "]}",
           "second");
    EXPECT_TRUE(t.nav().navMesh().present);
    EXPECT_NE(t.nav().navMesh().key, firstKey);
    EXPECT_EQ(t.nav().crowdSize(), 1);
    EXPECT_TRUE(Reaches(t, "Walker", {103, 5, 3}));

    t.Load(R"({"objects": [)" + AgentObject("Walker", {0, 0, 0}) + "]}", "third");
    EXPECT_FALSE(t.nav().navMesh().present);
    // The walker exists but has no mesh to stand on, so it doesn't join the crowd.
    EXPECT_EQ(t.nav().crowdSize(), 0);
    // Steps on with an agent that has no mesh, which must not throw.
    t.Step(5);
}

TEST(NavSetup, RefusesSettingsOutOfTheirLimitsAndASecondInstall) {
    // Each entry spoils one setting and gives the name that the error must mention.
    const std::vector<std::pair<const char*, std::function<void(NavSettings&)>>> bad = {
        {"agentRadius", [](NavSettings& s) { s.mesh.agentRadius = -1; }},
        {"agentMaxSlope", [](NavSettings& s) { s.mesh.agentMaxSlope = 90; }},
        {"cellSize", [](NavSettings& s) { s.mesh.cellSize = 0; }},
        {"tileSize", [](NavSettings& s) { s.mesh.tileSize = 8; }},
        {"maxAgents", [](NavSettings& s) { s.maxAgents = 0; }},
        {"destinationExtents", [](NavSettings& s) { s.destinationExtents.y = 0; }},
    };
    // A new world for each case, so that none can be refused as a second install.
    for (const auto& [field, spoil] : bad) {
        testing_support::TestWorld t(RegisterNavClasses);
        NavSettings settings;
        spoil(settings);
        // Caught by hand, not with EXPECT_THROW, because the message is checked too.
        try {
            InstallNavigation(*t.world, settings);
            ADD_FAILURE() << field << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
    testing_support::TestWorld t(RegisterNavClasses);
    InstallNavigation(*t.world);
    // The first install with the same defaults passed, so the refusal is for being the second.
    EXPECT_THROW(InstallNavigation(*t.world), std::logic_error);
}

}  // namespace
