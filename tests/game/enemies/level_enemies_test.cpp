// The enemies of the shipped level scene: the roster brings the police, the AI robots, the
// shooters, the drones and the turret that the game mode and level call for.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/save/Store.h"
#include "engine/ui/Button.h"
#include "game/enemies/DamageManager.h"
#include "game/enemies/PoliceAISpawner.h"
#include "game/enemies/PoliceManAI.h"
#include "game/enemies/TransformableAISpawner.h"
#include "game/state/Globalscript.h"

#include "ShippedLevel.h"

namespace {

using engine::GameObject;

// The shipped level in game mode `mood` at `level`, with robot `robot`.
class Level : public game_testing::ShippedLevel {
public:
    Level(int mood, int level, int robot = 0)
        : ShippedLevel({.mood = mood, .robot = robot, .beforeLoad = [=](engine::Store&) {
                            int* levels[] = {&game::Globalscript::currentlevel,
                                             &game::Globalscript::currentlevel1,
                                             &game::Globalscript::currentlevel2};
                            // The other modes' levels lie elsewhere, so that the roster shows
                            // which one it read.
                            for (int m = 1; m <= 3; ++m)
                                *levels[m - 1] = m == mood ? level : 11 - level;
                        }}) {}
    void Start() {
        ShippedLevel::Start();
        Run(0.1);
    }
    int Roots(const std::string& name) {
        int n = 0;
        for (GameObject* root : world->scene().roots())
            n += root->name() == name && !root->destroying();
        return n;
    }
    // The city's loose props (bodies of their own, not houses) standing within `radius` metres
    // of the robot (on the ground plane), and the houses there, and the props farther away.
    struct Around {
        int props = 0, houses = 0, beyond = 0;
    };
    Around Props(float radius) {
        Around around;
        const engine::Vec3 robot = Find("robot").transform().position();
        for (engine::Transform* block : Find("City").transform().children()) {
            for (engine::Transform* part : block->children()) {
                GameObject& o = part->gameObject();
                if (!o.activeInHierarchy() || !o.GetComponent<engine::Rigidbody>()) continue;
                const engine::Vec3 at = part->position();
                const bool near =
                    glm::length(engine::Vec3{at.x - robot.x, 0, at.z - robot.z}) < radius;
                if (o.GetComponent<engine::NavMeshObstacle>())
                    around.houses += near;
                else
                    (near ? around.props : around.beyond) += 1;
            }
        }
        return around;
    }
    int ActiveShooters() {
        int n = 0;
        for (engine::Transform* child : Find("Shooters").transform().children())
            n += child->gameObject().activeSelf();
        return n;
    }
};

// A mode and level with the enemies expected for them. `policeCount` is the spawner's total,
// whereas `robots` is a limit on how many live at the same time.
struct Roster {
    const char* name;
    int mood;
    int level;
    int policeCount;
    int robots;  // AI robots alive at once, 0: the spawner is off
    int shooters;
    bool turret;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const Roster& c, std::ostream* os) {
    *os << c.name;
}

// Game mode 1 hides the health bar, so none of its levels brings anything that shoots.
const Roster kRosters[] = {
    {"Mode1Level1", 1, 1, 0, 0, 0, false}, {"Mode1Level10", 1, 10, 0, 0, 0, false},
    {"Mode2Level4", 2, 4, 2, 1, 2, false}, {"Mode2Level10", 2, 10, 5, 3, 5, true},
    {"Mode3Level5", 3, 5, 4, 2, 4, false}, {"Mode3Level10", 3, 10, 5, 3, 5, true},
};

class Rosters : public ::testing::TestWithParam<Roster> {};

TEST_P(Rosters, BringTheEnemiesOfTheirModeAndLevel) {
    const Roster& r = GetParam();
    // No frame is run here: the roster must already be in force once the constructor has loaded
    // the scene.
    Level level(r.mood, r.level);
    auto& police = *level.Find("Police Spawner").GetComponent<game::PoliceAISpawner>();
    auto& robots = *level.Find("AI Robot Spawner").GetComponent<game::TransformableAISpawner>();
    EXPECT_EQ(police.SpawnCount, r.policeCount);
    EXPECT_EQ(robots.enabled(), r.robots > 0);
    if (r.robots > 0) {
        EXPECT_EQ(robots.MaxAlive, r.robots);
    }
    EXPECT_EQ(level.ActiveShooters(), r.shooters);
    EXPECT_EQ(level.Find("Turret").activeSelf(), r.turret);
}

INSTANTIATE_TEST_SUITE_P(Level, Rosters, ::testing::ValuesIn(kRosters),
                         [](const auto& info) { return std::string(info.param.name); });

struct Clearing {
    const char* name;
    int mood;
    int level;
    float cleared;  // metres around the start without loose props; 0: none
};

void PrintTo(const Clearing& c, std::ostream* os) {
    *os << c.name;
}

// Game mode 2 counts any wreck and asks for a handful: its levels start in a clearing, wider
// each level. The other modes keep their props where they stand.
const Clearing kClearings[] = {
    {"Mode1Level10", 1, 10, 0},   {"Mode2Level1", 2, 1, 0},   {"Mode2Level5", 2, 5, 60},
    {"Mode2Level10", 2, 10, 140}, {"Mode3Level10", 3, 10, 0},
};

class Clearings : public ::testing::TestWithParam<Clearing> {};

TEST_P(Clearings, LeaveTheHousesAndTakeTheLoosePropsAroundTheStart) {
    const Clearing& c = GetParam();
    Level level(c.mood, c.level);
    level.Start();
    if (c.cleared == 0) {
        EXPECT_GT(level.Props(30).props, 0);
        return;
    }
    const auto inside = level.Props(c.cleared - 2);
    EXPECT_EQ(inside.props, 0);
    EXPECT_GT(inside.houses, 0);
    EXPECT_GT(inside.beyond, 0);
    EXPECT_GT(level.Props(c.cleared + 40).props, 0);
}

INSTANTIATE_TEST_SUITE_P(Level, Clearings, ::testing::ValuesIn(kClearings),
                         [](const auto& info) { return std::string(info.param.name); });

// Three tests, not one, so that a parallel suite runs their long waits side by side.
TEST(LevelEnemies, GameMode1HurtsNobody) {
    Level calm(1, 10);
    calm.Start();
    calm.Run(120);  // two minutes of standing still in the hardest level of game mode 1
    EXPECT_EQ(calm.Roots("Police Car"), 0);
    EXPECT_EQ(calm.Roots("AI Robot"), 0);
    EXPECT_EQ(calm.Find("robot").GetComponent<game::DamageManager>()->HP, 10000);
}

TEST(LevelEnemies, TheFirstLevelOfGameMode2SendsOnePoliceCarAfterAMinute) {
    Level first(2, 1);
    first.Start();
    first.Run(55);
    EXPECT_EQ(first.Roots("Police Car"), 0);
    first.Run(10);
    EXPECT_EQ(first.Roots("Police Car"), 1);
    EXPECT_EQ(first.Roots("AI Robot"), 0);
}

TEST(LevelEnemies, TheLastLevelOfGameMode3WearsDownARobotThatStandsStill) {
    Level last(3, 10);
    last.Start();
    last.Run(40);
    EXPECT_GE(last.Roots("Police Car"), 1);
    EXPECT_GE(last.Roots("AI Robot"), 1);
    EXPECT_TRUE(last.log.Find("", engine::LogLevel::Error).empty());
    // A player who stands still in it loses over a quarter of the robot's hit points in four
    // minutes: it has to be fought.
    last.Run(200);
    EXPECT_LT(last.Find("robot").GetComponent<game::DamageManager>()->HP, 7500);
}

TEST(LevelEnemies, ThePoliceAndTheRobotsChaseTheLiveFormOfTheSelectedRobot) {
    Level level(2, 10, 1);  // robot 1 starts as the ground vehicle
    level.Start();
    auto& police = *level.Find("Police Spawner").GetComponent<game::PoliceAISpawner>();
    auto& robots = *level.Find("AI Robot Spawner").GetComponent<game::TransformableAISpawner>();
    GameObject& car = level.Find("car");
    ASSERT_TRUE(car.activeInHierarchy());
    EXPECT_EQ(police.Target.TryGet(), &car);
    EXPECT_EQ(robots.Target.TryGet(), &car);
}

}  // namespace
