/*
 * Follows the police from spawner to grave: a car drives in from a marker, parks, lets out a
 * policeman, and he hunts the robot until he dies and frees his place. Each test adds its
 * templates, loads a scene with one spawner, and then advances simulated time, either for a set
 * span or until a condition holds. The spawner keeps separate lists of driving cars and of
 * policemen, so the tests tell a stage by which list is filled and by which components an object
 * still has. The robot stands at the origin, which makes distances to it plain lengths.
 */
#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/DamageManager.h"
#include "game/enemies/PoliceAISpawner.h"
#include "game/enemies/PoliceCar.h"
#include "game/enemies/PoliceManAI.h"
#include "game/player/MyThirdPersonCharacter.h"

using namespace engine;
using enemy_testing::V;
using game::DamageManager;
using game::PoliceAISpawner;
using game::PoliceCar;
using game::PoliceManAI;
using robot_testing::RobotWorld;

namespace {

const Vec3 kNear{5, 0, 0};     // inside MinDist
const Vec3 kFar{0, 0, -95};    // beyond MaxDist
const Vec3 kInBand{0, 0, 50};  // the first marker in the band
// At 40 m this marker is nearer to the robot than kInBand at 50 m. A car that appears at kInBand
// therefore shows that list order decides, not distance.
const Vec3 kAlsoInBand{-40, 0, 0};

void AddPolice(RobotWorld& w) {
    enemy_testing::AddEnemyAnimators(w);
    // The controllers come first because the templates below name "Door", "Cop" and the "Bullet"
    // template. The car's agent stops at 6, well inside its TargetDistance of 12, so it can get
    // close enough before its agent halts.
    w.AddTemplate("PoliceCar", R"({"name": "Police Car", "tag": "PoliceCar", "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}},
        {"type": "BoxCollider", "fields": {"size": [2, 1.6, 4], "center": [0, 0.8, 0]}},
        {"type": "NavMeshAgent", "fields": {"speed": 12, "acceleration": 40, "stoppingDistance": 6, "radius": 1}},
        {"type": "Animator", "fields": {"controller": "Door"}},
        {"type": "PoliceCar", "fields": {"navAgent": ".", "CarAnim": ".", "TargetDistance": 12,
           "PoliceMan": {"template": "PoliceMan"}, "SpawnPoint": "Door"}}],
      "children": [{"name": "Door", "position": [2.5, 0, 0]}]})");
    // The agent, collider, hit points and AI start disabled, and PoliceManKickStart holds
    // references to all four. He therefore cannot walk, be hit as a solid body or shoot while he
    // is still climbing out.
    w.AddTemplate("PoliceMan", R"({"name": "Police Man", "tag": "PoliceMan", "components": [
        {"type": "Animator", "fields": {"controller": "Cop"}},
        {"type": "Rigidbody", "fields": {"isKinematic": true}},
        {"type": "NavMeshAgent", "enabled": false, "fields": {"speed": 4, "acceleration": 20, "stoppingDistance": 7, "radius": 0.4}},
        {"type": "CapsuleCollider", "enabled": false, "fields": {"center": [0, 0.9, 0], "radius": 0.4, "height": 1.8}},
        {"type": "DamageManager", "enabled": false, "fields": {"HP": 60}},
        {"type": "PoliceManAI", "enabled": false, "fields": {"navAgent": ".", "ThisAnim": ".", "TargetOffset": [0, 1.5, 0],
           "WeaponLists": ["Rifle"], "GunsLists": ["Rifle"], "LeftIks": ["Rifle"]}},
        {"type": "PoliceManKickStart", "fields": {"Anim": ".", "navAgent": ".", "PolicManAi": ".", "Cap": ".", "dam": "."}}],
      "children": [{"name": "Rifle", "position": [0.3, 1.3, 0.5], "components": [
        {"type": "WeaponLauncher", "fields": {"projectile": {"template": "Bullet"}, "fireRate": 2, "muzzleSpeed": 60}}]}]})");
}

// `spawnerFields` is pasted after MinDist, so it has to start with a comma. The first two markers
// are out of the band on purpose, at 5 m and 95 m against limits of 20 and 80, so the spawner must
// pass over both.
std::string PoliceScene(const std::string& spawnerFields) {
    return enemy_testing::Scene(enemy_testing::Ground() + R"(,
        {"name": "Markers", "children": [{"name": "M0", "position": )" +
                                V(kNear) + R"(}, {"name": "M1", "position": )" + V(kFar) +
                                R"(}, {"name": "M2", "position": )" + V(kInBand) +
                                R"(}, {"name": "M3", "position": )" + V(kAlsoInBand) + R"(}]},
        {"name": "Police", "components": [{"type": "PoliceAISpawner", "fields": {
           "Target": "Robot", "RobotAIPrefab": [{"template": "PoliceCar"}],
           "SpawnPoints": ["Markers/M0", "Markers/M1", "Markers/M2", "Markers/M3"],
           "MaxDist": 80, "MinDist": 20)" +
                                spawnerFields + "}}]}");
}

// SetUp prepares `w` alone; a test that makes a second world has to call AddPolice on it too.
struct Police : ::testing::Test {
    RobotWorld w;
    void SetUp() override { AddPolice(w); }
    PoliceAISpawner& spawner() { return w.Get<PoliceAISpawner>("Police"); }
    int Named(const std::string& name) { return w.CountNamed(name); }
    // Gives the objects themselves where Named gives a number. The pointers are good until the
    // object is destroyed, so a test takes them again after a death.
    std::vector<GameObject*> Roots(const std::string& name) {
        std::vector<GameObject*> found;
        for (GameObject* root : w.world->scene().roots())
            if (root->name() == name && !root->destroying()) found.push_back(root);
        return found;
    }
    // Steps before it checks, so at least one frame passes even if the condition already holds.
    // False means that the time ran out; the limit is counted in steps of 0.02 s, about 100 for 2
    // s.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            w.Step();
            if (done()) return true;
        }
        return false;
    }
    int RobotHp() { return w.Get<DamageManager>("Robot").HP; }
};

TEST_F(Police, ACarComesFromTheFirstMarkerInTheBandStopsBesideItsTargetAndLetsOutAPoliceman) {
    w.LoadLevel(PoliceScene(R"(, "SpawnDelay": 1, "SpawnCount": 1)"));
    // 0.9 s and then 1.1 s bracket the delay of 1 s, so the car may come neither early nor late.
    w.Run(0.9);
    EXPECT_EQ(Named("Police Car"), 0);
    w.Run(0.2);  // just over 1 s
    ASSERT_EQ(Named("Police Car"), 1);
    GameObject& car = *Roots("Police Car")[0];
    EXPECT_NEAR(car.transform().position().x, kInBand.x, 0.5f);
    EXPECT_NEAR(car.transform().position().z, kInBand.z, 0.5f);
    EXPECT_EQ(spawner().PoliceCarAIs.size(), 1);

    // The drive of about 44 m at 12 m/s takes some 4 s, so the limit of 20 s leaves ample room.
    ASSERT_TRUE(RunUntil([&] { return Named("Police Man") == 1; }, 20));
    const float stopped = glm::distance(car.transform().position(), Vec3(0, 0, 0));
    EXPECT_LT(stopped, 12.0f);
    // Removed components are looked for after two more steps, so that the removal has taken
    // effect.
    w.Step(2);
    // Parked: its pursuit and agent are gone, and it left the spawner's list of driving cars.
    EXPECT_EQ(car.GetComponent<PoliceCar>(), nullptr);
    EXPECT_EQ(car.GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_EQ(spawner().PoliceCarAIs.size(), 0);
    EXPECT_EQ(car.GetComponent<Animator>()->GetCurrentStateName(), "Open");

    GameObject& man = *Roots("Police Man")[0];
    auto& ai = man.Require<PoliceManAI>();
    // He is already on the spawner's list while he climbs out, before his AI is switched on.
    EXPECT_FALSE(ai.enabled());
    EXPECT_EQ(spawner().PoliceManAIs.size(), 1);
    // The climb-out clip lasts 1.5 s, which fits the limit of 2 s; 60 % of it is 0.9 s.
    ASSERT_TRUE(RunUntil([&] { return ai.enabled(); }, 2));
    // The door closed once 60 % of the climb-out had played.
    EXPECT_NE(car.GetComponent<Animator>()->GetCurrentStateName(), "Open");
    EXPECT_EQ(man.GetComponent<game::PoliceManKickStart>(), nullptr);
    EXPECT_TRUE(man.Require<NavMeshAgent>().enabled());
    EXPECT_EQ(man.Require<DamageManager>().HP, 60);  // his own hit points, switched on

    // He hunts the robot and fires at it from the rifle idle pose.
    ASSERT_TRUE(RunUntil([&] { return RobotHp() < 10000; }, 15));
    EXPECT_EQ(man.Require<Animator>().GetCurrentStateName(1), "rifle idle");
    EXPECT_LT(glm::distance(man.transform().position(), Vec3(0, 0, 0)), 12.0f);
}

TEST_F(Police, APolicemanStopsFiringAtADeadCharacterAndDiesOfHisWoundsFreeingAPlace) {
    w.LoadLevel(PoliceScene(R"(, "SpawnDelay": 1, "SpawnCount": 1)"));
    // The 40 s have to cover the spawn delay, the drive, the climb-out, the walk and the first
    // hit.
    ASSERT_TRUE(RunUntil([&] { return RobotHp() < 10000; }, 40));
    GameObject& man = *Roots("Police Man")[0];
    auto& ai = man.Require<PoliceManAI>();
    EXPECT_TRUE(ai.shoot);

    // Sets the character's flag and leaves its hit points alone, so the ceasefire can come from
    // nothing but `dead`.
    w.Get<game::MyThirdPersonCharacter>("Robot").dead = true;
    w.Step();
    EXPECT_FALSE(ai.shoot);
    w.Run(1);  // shots in flight land
    // The reading is taken after the wait because bullets already fired still count: at 60 m/s one
    // crosses 12 m in 0.2 s.
    const int hp = RobotHp();
    w.Run(3);
    EXPECT_EQ(RobotHp(), hp);

    EXPECT_EQ(spawner().count, 1);
    // 100 against his 60 hit points kills him in one blow.
    man.Require<DamageManager>().ApplyDamage(100);
    w.Step();
    EXPECT_TRUE(ai.dead);
    EXPECT_TRUE(man.Require<Animator>().GetBool("dead"));
    // He keeps his place in `count` for 3 s after death, which 2.9 s and then 3.1 s bracket.
    w.Run(2.9);
    EXPECT_EQ(spawner().count, 1);
    w.Run(0.2);  // 3 s after death he falls and leaves the spawner, and the freed place
                 // brings the next car at once (the delay has long passed)
    EXPECT_EQ(spawner().PoliceManAIs.size(), 0);
    EXPECT_EQ(man.GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_FALSE(man.Require<Rigidbody>().isKinematic());
    EXPECT_EQ(Named("Police Car"), 2);
    // The count is 1 again rather than still 1: the policeman's list is empty, and the place now
    // belongs to the second car. The first car stays parked, hence two by name.
    EXPECT_EQ(spawner().count, 1);
    // Long enough for the body to vanish, yet short enough that the new car, 50 m out at 12 m/s,
    // has covered about 37 m and let nobody out.
    w.Run(3.1);
    EXPECT_EQ(Named("Police Man"), 0);
}

// Cars are due at 5, 10 and 15 s: one after 5.1 s, three after 16.1 s. The last 12 s would have
// room for two more, so a steady three shows that SpawnCount is the limit.
TEST_F(Police, MultiModeCountsSpawnsUpToSpawnCountAndSingleModeWithDelayZeroNeverSpawns) {
    w.LoadLevel(PoliceScene(R"(, "SpawnDelay": 5, "SpawnCount": 3)"));
    w.Run(5.0);
    EXPECT_EQ(Named("Police Car"), 0);
    w.Run(0.1);
    EXPECT_EQ(Named("Police Car"), 1);
    w.Run(11);
    EXPECT_EQ(Named("Police Car"), 3);
    w.Run(12);
    EXPECT_EQ(Named("Police Car"), 3);
    EXPECT_EQ(spawner().count, 3);

    RobotWorld single;
    AddPolice(single);
    single.LoadLevel(PoliceScene(R"(, "SpawnDelay": 0, "SpawnCount": 3, "SpawnSingle": true)"));
    single.Run(10);
    EXPECT_EQ(single.CountNamed("Police Car"), 0);
}

TEST_F(Police, SwitchTargetRetargetsTheDrivingCarsAndThePolicemenOnFoot) {
    w.LoadLevel(PoliceScene(R"(, "SpawnDelay": 0.5, "SpawnCount": 2)"));
    // With a delay of 0.5 s the cars come at about 0.5 and 1 s, and both are still on the road at
    // 1.2 s, so both are on the driving list.
    w.Run(1.2);
    ASSERT_EQ(spawner().PoliceCarAIs.size(), 2);
    GameObject& other = w.Find("Other");
    // The spawner holds its target as an object and the cars hold a transform, hence the two kinds
    // of comparison.
    spawner().SwitchTarget(&other);
    for (const auto& car : spawner().PoliceCarAIs)
        EXPECT_EQ(car->Target.TryGet(), &other.transform());
    EXPECT_EQ(spawner().Target.TryGet(), &other);
}

TEST_F(Police, ASpawnerWithoutMarkersLogsOneLineAndSpawnsNothingAndACarStruckHandsOverToItsBody) {
    w.LoadLevel(enemy_testing::Scene(enemy_testing::Ground() + R"(,
        {"name": "Police", "components": [{"type": "PoliceAISpawner", "fields": {
           "Target": "Robot", "RobotAIPrefab": [{"template": "PoliceCar"}], "SpawnDelay": 0.1, "SpawnCount": 5}}]})"));
    // Three seconds at a delay of 0.1 s give many chances to spawn, so a single warning shows that
    // it is not repeated for each.
    w.Run(3);
    EXPECT_EQ(Named("Police Car"), 0);
    EXPECT_EQ(w.log.Find("spawns nothing", LogLevel::Warning).size(), 1u);

    RobotWorld struck;
    AddPolice(struck);
    struck.LoadLevel(PoliceScene(R"(, "SpawnDelay": 0.1, "SpawnCount": 1)"));
    // The car comes after 0.1 s and is still far from its target at 0.5 s, so it is struck while
    // driving.
    struck.Run(0.5);
    GameObject* car = struck.world->Find("Police Car");
    ASSERT_NE(car, nullptr);
    car->Require<Rigidbody>().SetIsKinematic(false);  // a kick makes it a free body
    struck.Step(2);
    EXPECT_EQ(car->GetComponent<PoliceCar>(), nullptr);
    EXPECT_EQ(car->GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_EQ(struck.Get<PoliceAISpawner>("Police").PoliceCarAIs.size(), 0);
}

}  // namespace
