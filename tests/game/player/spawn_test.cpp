/*
 * Checks where a level start puts the selected robot and what it wakes around it. The scene text
 * is generated: one table of array names supplies the marker names, their x positions and the
 * spawner's field names, so a wrong array or index shows up as a wrong position. Each case writes
 * the saved mode and robot to the store and the level counters to class-wide fields, and does so
 * before the first step, in which the spawner reads them. The last test breaks the robot list to
 * show how far the start gets.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "RobotWorld.h"
#include "engine/packages/FollowCamera.h"
#include "game/player/PlayersHolder.h"
#include "game/state/Globalscript.h"

using namespace engine;
using game::Globalscript;
using game::PlayersHolder;
using robot_testing::RobotWorld;

namespace {

// Ten markers per array; marker i of array k stands at x = 100 k + i, turned 10 i degrees.
const char* kArrays[] = {"SpawnPoint", "spawnpoint2", "spawnpoint3", "spawn2", "spawn4", "spawn5"};

// Names run array name and index together: "spawnpoint22" is entry 2 of spawnpoint2, at x 102 and
// turned 20 degrees, while "spawn22" is entry 2 of spawn2, at x 302.
std::string Markers(int k) {
    std::string out;
    for (int i = 0; i < 10; ++i) {
        out += std::string(out.empty() ? "" : ",") + R"({"name": ")" + kArrays[k] +
               std::to_string(i) + R"(", "position": [)" + std::to_string(100 * k + i) +
               R"(, 0, 0], "rotation": [0, )" + std::to_string(10 * i) + ", 0]}";
    }
    return out;
}

// The references keep the marker order, so index i in the spawner's array is marker i of the
// scene.
std::string MarkerRefs(int k) {
    std::string out;
    for (int i = 0; i < 10; ++i)
        out += std::string(out.empty() ? "\"" : ", \"") + kArrays[k] + std::to_string(i) + "\"";
    return "[" + out + "]";
}

std::string SpawnScene() {
    std::string objects =
        R"({"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "FollowCamera"}]},
        {"name": "gori", "active": false}, {"name": "guri1", "active": false})";
    for (int r = 0; r < 5; ++r) {
        const std::string n = std::to_string(r);
        objects += R"(, {"name": "Robot)" + n +
                   R"(", "active": false, "position": [0, 0, -5], "children": [{"name": "Aim"}]},
            {"name": "Attack)" +
                   n + R"(", "active": false})";
    }
    for (int k = 0; k < 6; ++k)
        objects += "," + Markers(k);
    std::string fields = R"("Players": ["Robot0", "Robot1", "Robot2", "Robot3", "Robot4"],
        "CameraTarget": ["Robot0/Aim", "Robot1/Aim", "Robot2/Aim", "Robot3/Aim", "Robot4/Aim"],
        "Attack": ["Attack0", "Attack1", "Attack2", "Attack3", "Attack4"],
        "gori": "gori", "guri1": "guri1")";
    // The array names are also the spawner's field names, capital letters included, so an entry of
    // the table can only change together with the field it fills.
    for (int k = 0; k < 6; ++k)
        fields += std::string(", \"") + kArrays[k] + "\": " + MarkerRefs(k);
    return R"({"objects": [)" + objects +
           R"(, {"name": "Spawner", "components": [{"type": "PlayersHolder", "fields": {)" +
           fields + "}}]}]}";
}

struct SpawnCase {
    const char* name;
    int mood;  // 0: never saved
    int selected;
    int level;           // currentlevel
    int level1;          // currentlevel1; currentlevel2 is 7
    const char* marker;  // nullptr: left where the scene put it
    bool gori;
    bool guri1;
    bool attack;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SpawnCase. Without it a failure would print the case as raw bytes.
void PrintTo(const SpawnCase& c, std::ostream* os) {
    *os << c.name;
}

class Spawning : public testing::TestWithParam<SpawnCase> {};

TEST_P(Spawning, PlacesTheSelectedRobotAtTheMarkerOfItsModeAndFollowsIt) {
    const SpawnCase& c = GetParam();
    RobotWorld w;
    // Zero leaves the key out of the store, which tests a missing mode and not a saved zero.
    if (c.mood) w.store->SetInt("mood", c.mood);
    w.store->SetInt("SelectedHorse", c.selected);
    // The three counters differ so that the marker reveals which one was used: level 3 leads to
    // index 2, while 5 or 7 would lead to index 4 or 6.
    Globalscript::currentlevel = c.level;
    Globalscript::currentlevel1 = c.level1;
    Globalscript::currentlevel2 = 7;
    // The kill count and the stopped clock start away from their expected end values, so the
    // checks for 0 and 1 below show that the start has set them.
    PlayersHolder::civilliansKilled = 7;
    w.world->time().timeScale = 0;
    w.LoadLevel(SpawnScene());
    w.Step();

    const std::string robot = "Robot" + std::to_string(c.selected);
    EXPECT_TRUE(w.Active(robot));
    const Transform& placed = w.Find(robot).transform();
    if (c.marker) {
        const Transform& marker = w.Find(c.marker).transform();
        EXPECT_EQ(placed.position(), marker.position());
        EXPECT_NEAR(placed.eulerAngles().y, marker.eulerAngles().y, 1e-3f);
    } else {
        // Without a marker the robot is still switched on and followed by the camera; it merely
        // keeps its scene position.
        EXPECT_EQ(placed.position(), Vec3(0, 0, -5));
    }
    for (int r = 0; r < 5; ++r) {
        if (r != c.selected) {
            EXPECT_FALSE(w.Active("Robot" + std::to_string(r)));
        }
        EXPECT_EQ(w.Active("Attack" + std::to_string(r)), c.attack && r == c.selected) << r;
    }
    EXPECT_EQ(w.Active("gori"), c.gori);
    EXPECT_EQ(w.Active("guri1"), c.guri1);
    EXPECT_EQ(w.Find("Main Camera").GetComponent<FollowCamera>()->target.TryGet(),
              &w.Find(robot + "/Aim").transform());
    EXPECT_EQ(w.world->time().timeScale, 1);
    EXPECT_EQ(PlayersHolder::civilliansKilled, 0);
    EXPECT_EQ(PlayersHolder::instance.TryGet(), w.Find("Spawner").GetComponent<PlayersHolder>());
}

// Level 11 gives index 10, one past the ten markers. Mode 1 then places nothing, while modes 2 and
// 3 fall back to index 9. Among the placed rows gori goes with robots 0 and 1, and guri1 with mode
// 3. The last argument turns the case names into test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    ModesRobotsAndLevels, Spawning,
    testing::Values(
        SpawnCase{"NeverSavedRobot0NoMode", 0, 0, 3, 5, nullptr, false, false, false},
        SpawnCase{"Mode1Robot0", 1, 0, 3, 5, "SpawnPoint2", true, false, true},
        SpawnCase{"Mode1Robot3", 1, 3, 3, 5, "spawn22", false, false, true},
        // The game-mode-1 counter picks the marker in every mode.
        SpawnCase{"Mode2Robot1", 2, 1, 3, 5, "spawnpoint22", true, false, true},
        SpawnCase{"Mode2Robot4", 2, 4, 3, 5, "spawn52", false, false, true},
        SpawnCase{"Mode3Robot0", 3, 0, 3, 5, "spawnpoint32", true, true, true},
        SpawnCase{"Mode3Robot1TakesTheMode1Markers", 3, 1, 3, 5, "SpawnPoint2", true, true, true},
        SpawnCase{"Mode3Robot2", 3, 2, 3, 5, "spawn22", false, true, true},
        SpawnCase{"Mode1AfterItsTenthLevel", 1, 0, 11, 5, nullptr, false, false, false},
        // Past the markers after the tenth game-mode-1 level: the last marker.
        SpawnCase{"Mode2AfterTheTenthMode1Level", 2, 0, 11, 5, "spawnpoint29", true, false, true},
        SpawnCase{"Mode3AfterTheTenthMode1Level", 3, 2, 11, 5, "spawn29", false, true, true},
        SpawnCase{"Mode2AfterItsOwnTenthLevel", 2, 0, 3, 11, nullptr, false, false, false}),
    [](const testing::TestParamInfo<SpawnCase>& info) { return std::string(info.param.name); });

TEST(Spawning, AMissingRobotStopsTheStartBeforeTheCameraAndTheClock) {
    RobotWorld w;
    w.store->SetInt("mood", 1);
    w.store->SetInt("SelectedHorse", 4);
    w.world->time().timeScale = 0;
    std::string scene = SpawnScene();
    const std::string players = R"("Players": ["Robot0", "Robot1", "Robot2", "Robot3", "Robot4"])";
    // The saved selection is 4, but the list now ends at index 1. The other arrays stay complete,
    // so the missing robot is what stops the start.
    scene.replace(scene.find(players), players.size(), R"("Players": ["Robot0", "Robot1"])");
    w.LoadLevel(scene);
    w.Step();
    // The clock is still stopped and the camera has no target, because both are set after the
    // robot has been found.
    EXPECT_EQ(w.world->time().timeScale, 0);
    EXPECT_FALSE(w.Find("Main Camera").GetComponent<FollowCamera>()->target);
    EXPECT_TRUE(w.log.Contains("PlayersHolder"));
}

}  // namespace
