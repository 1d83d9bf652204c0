/*
 * Follows a spawned robot through its life in a simulated world: the spawner picks a point, the
 * robot drives up as a car, stands up near its target, fires, and can be killed in either form.
 * AddRobot registers the template that RobotScene's spawner refers to, and the Robots fixture
 * steps the world and finds the robot again by name. Delays are checked shortly before or after
 * they fall due, so the times in the JSON and the Run calls belong together.
 */
#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/enemies/DamageManager.h"
#include "game/enemies/HumanoidAI.h"
#include "game/enemies/RobotAI.h"
#include "game/enemies/TransformableAISpawner.h"
#include "game/player/MyThirdPersonCharacter.h"

using namespace engine;
using enemy_testing::V;
using game::DamageManager;
using game::HumanoidAI;
using game::RobotAI;
using game::TransformableAISpawner;
using game::TransformStates;
using robot_testing::RobotWorld;

namespace {

// The agent's stoppingDistance of 10 lies below TargetDistance 25, so the car comes near enough to
// stand up before it halts. HP 200 is what the damage dealt in the tests is measured against, and
// the humanoid starts inactive so that only the car body shows at first.
void AddRobot(RobotWorld& w) {
    enemy_testing::AddEnemyAnimators(w);
    w.AddTemplate("AIRobot", R"({"name": "AI Robot", "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}},
        {"type": "BoxCollider", "fields": {"size": [2, 2, 4], "center": [0, 1, 0]}},
        {"type": "NavMeshAgent", "fields": {"speed": 12, "acceleration": 40, "stoppingDistance": 10, "radius": 1}},
        {"type": "DamageManager", "fields": {"HP": 200}},
        {"type": "RobotAI", "fields": {"navAgent": ".", "TargetDistance": 25, "TransformableBot": "Car",
           "TransformableBotAnim": "Car", "HumanoidAI": "Humanoid", "HumanoidAIAnim": "Humanoid",
           "CarDeadEffect": {"template": "Blast"},
           "Properties": [{"name": "car", "speed": 12, "radius": 1}]}}],
      "children": [
        {"name": "Car", "components": [{"type": "Animator", "fields": {"controller": "Transform"}},
                                       {"type": "TransformableAI", "fields": {"RoboParent": "."}}]},
        {"name": "Humanoid", "active": false, "components": [
           {"type": "Animator", "fields": {"controller": "Humanoid"}},
           {"type": "HumanoidAI", "fields": {"RoboParent": ".", "TargetOffset": [0, 1.5, 0],
              "WeaponLists": ["Humanoid/Gun"], "GunsLists": ["Humanoid/Gun"], "LeftIks": ["Humanoid/Gun"]}}],
         "children": [{"name": "Gun", "position": [1, 2, 1], "components": [
           {"type": "WeaponLauncher", "fields": {"projectile": {"template": "Bullet"}, "fireRate": 2, "muzzleSpeed": 60}}]}]}]})");
}

const Vec3 kTooNear{10, 0, 0};  // inside MinDist 20
const Vec3 kInBand{0, 0, 60};
const Vec3 kWithinReach{0, 0, 22};  // in the band and inside TargetDistance 25 at once

// The text in fields is pasted straight after MaxDist, so it has to begin with a comma. The
// too-near point is listed first in SpawnPoints, so a robot that turns up at the second one shows
// that the distance band was applied.
std::string RobotScene(const Vec3& second, const std::string& fields) {
    return enemy_testing::Scene(enemy_testing::Ground() + R"(,
        {"name": "Points", "children": [{"name": "P0", "position": )" +
                                V(kTooNear) + R"(}, {"name": "P1", "position": )" + V(second) +
                                R"(}]},
        {"name": "Spawner", "components": [{"type": "TransformableAISpawner", "fields": {
           "Target": "Robot", "RobotAIPrefab": {"template": "AIRobot"}, "SpawnPoints": ["Points/P0", "Points/P1"],
           "MinDist": 20, "MaxDist": 80)" +
                                fields + "}}]}");
}

struct Robots : ::testing::Test {
    RobotWorld w;
    void SetUp() override { AddRobot(w); }
    GameObject* Robot() {
        // A destroyed robot can still be listed among the roots, so those marked as destroying are
        // passed over and only a live one counts.
        for (GameObject* root : w.world->scene().roots())
            if (root->name() == "AI Robot" && !root->destroying()) return root;
        return nullptr;
    }
    template <class F>
    bool RunUntil(F done, double seconds) {
        // Turns seconds into frames of 0.02 s, so 15 s allows 750 steps. The condition is tested
        // after a step, so one that already holds still costs a frame.
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            w.Step();
            if (done()) return true;
        }
        return false;
    }
    int TargetHp() { return w.Get<DamageManager>("Robot").HP; }
};

TEST_F(Robots, ArriveAsACarStandUpWithinReachFireAndDieAsARobot) {
    w.LoadLevel(RobotScene(kInBand, R"(, "SpawnDelay": 0.5, "SpawnSingle": true)"));
    // The spawn is due at 0.5 s. In the 0.1 s left, an acceleration of 40 moves the car about 0.2
    // units, which is within the 0.5 allowed around z 60.
    w.Run(0.6);
    GameObject* robot = Robot();
    ASSERT_NE(robot, nullptr);
    EXPECT_NEAR(robot->transform().position().z, kInBand.z, 0.5f);  // the first point in the band
    auto& ai = robot->Require<RobotAI>();
    w.Run(0.5);
    EXPECT_EQ(ai.TransformState, TransformStates::car);
    EXPECT_TRUE(w.Find("AI Robot/Car").activeSelf());

    ASSERT_TRUE(RunUntil([&] { return ai.TransformState == TransformStates::robot; }, 15));
    EXPECT_LT(ai.distance, 25.0f);
    ASSERT_TRUE(RunUntil([&] { return w.Find("AI Robot/Humanoid").activeSelf(); }, 2));
    EXPECT_FALSE(w.Find("AI Robot/Car").activeSelf());
    w.Run(5);
    EXPECT_EQ(ai.TransformState, TransformStates::robot);  // it never turns back into a car

    ASSERT_TRUE(RunUntil([&] { return TargetHp() < 10000; }, 10));
    auto& humanoid = w.Get<HumanoidAI>("AI Robot/Humanoid");
    EXPECT_TRUE(humanoid.shoot);

    robot->Require<DamageManager>().ApplyDamage(250);
    w.Step();
    EXPECT_TRUE(ai.dead);
    EXPECT_FALSE(humanoid.shoot);
    EXPECT_TRUE(w.Get<Animator>("AI Robot/Humanoid").GetBool("dead"));
    // One frame and 9.9 s make 9.92 s since the hit; the next run brings it to 10.12 s, so the two
    // checks stand on either side of the limit.
    w.Run(9.9);
    EXPECT_NE(robot->GetComponent<NavMeshAgent>(), nullptr);
    w.Run(0.2);  // dropped after 10 s
    EXPECT_EQ(robot->GetComponent<NavMeshAgent>(), nullptr);
    EXPECT_FALSE(robot->Require<Rigidbody>().isKinematic());
    w.Run(3.1);
    EXPECT_EQ(Robot(), nullptr);
    // A single spawner sends the next robot once the last one is gone.
    w.Run(0.6);
    EXPECT_NE(Robot(), nullptr);
}

// A distance of 22 fits both the spawn band of 20 to 80 and the stand-up limit of 25, so no drive
// as a car is needed first.
TEST_F(Robots, OneSpawnedWithinReachStandsUpOnItsFirstFrameAndStopsFiringAtADeadCharacter) {
    w.LoadLevel(RobotScene(kWithinReach, R"(, "SpawnDelay": 0.1, "SpawnSingle": true)"));
    w.Run(0.15);
    ASSERT_NE(Robot(), nullptr);
    w.Step();
    EXPECT_EQ(Robot()->Require<RobotAI>().TransformState, TransformStates::robot);
    ASSERT_TRUE(RunUntil([&] { return TargetHp() < 10000; }, 10));
    w.Get<game::MyThirdPersonCharacter>("Robot").dead = true;
    w.Step();
    EXPECT_FALSE(w.Get<HumanoidAI>("AI Robot/Humanoid").shoot);
}

TEST_F(Robots, OneKilledAsACarLeavesItsDeathEffectAndGoesAfter10Seconds) {
    w.LoadLevel(RobotScene(kInBand, R"(, "SpawnDelay": 0.1, "SpawnSingle": true)"));
    w.Run(0.2);
    GameObject* robot = Robot();
    ASSERT_NE(robot, nullptr);
    // Exactly the full HP, so reaching zero has to count as dead.
    robot->Require<DamageManager>().ApplyDamage(200);
    w.Step();
    EXPECT_TRUE(robot->Require<RobotAI>().dead);
    EXPECT_EQ(w.CountNamed("Blast"), 1);
    EXPECT_EQ(robot->Require<DamageManager>().Effect->name(), "Blast");
    w.Run(1);  // it brakes to a halt and stays put
    const Vec3 at = robot->transform().position();
    w.Run(2);
    EXPECT_LT(glm::distance(robot->transform().position(), at), 0.01f);
    // One frame, then 1, 2 and 7.1 s, add up to 10.12 s since the hit.
    w.Run(7.1);
    EXPECT_EQ(Robot(), nullptr);
}

TEST_F(Robots, ARepeatingSpawnerKeepsToItsCapAndSwitchTargetRetargetsTheLastSingleRobot) {
    w.LoadLevel(RobotScene(kInBand, R"(, "SpawnDelay": 0.2, "MaxAlive": 2)"));
    // Three seconds at a delay of 0.2 s leave time for about 15 spawns, so it is MaxAlive that
    // holds the number at 2.
    w.Run(3);
    EXPECT_EQ(w.Get<TransformableAISpawner>("Spawner").alive(), 2);
    EXPECT_EQ(w.CountNamed("AI Robot"), 2);

    RobotWorld single;
    AddRobot(single);
    single.LoadLevel(RobotScene(kInBand, R"(, "SpawnDelay": 0.1, "SpawnSingle": true)"));
    single.Run(0.2);
    auto& spawner = single.Get<TransformableAISpawner>("Spawner");
    ASSERT_TRUE(spawner.LastSpawnedAI);
    GameObject& other = single.Find("Other");
    spawner.SwitchTarget(&other);
    EXPECT_EQ(spawner.LastSpawnedAI->Require<RobotAI>().Target.TryGet(), &other.transform());
    // The humanoid has a Target of its own and is inactive while the robot is a car, so the search
    // must include inactive children. Without the switch reaching it, it would stand up aiming at
    // the old target.
    EXPECT_EQ(spawner.LastSpawnedAI->GetComponentInChildren<HumanoidAI>(true)->Target.TryGet(),
              &other.transform());
}

}  // namespace
