/*
 * Puts enemy components into small JSON scenes, lets the world run for a set number of frames or
 * seconds, and checks what came of it. A test builds its own RobotWorld and adds its templates
 * before loading the scene that spawns from them. The shooter rows go through ShooterScene, which
 * turns a table row into a scene; the other tests write theirs inline and drive them with input
 * events, direct trigger calls or plain passing time. Several time limits are checked from both
 * sides, shortly before and shortly after something is due.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "EnemyWorld.h"
#include "engine/input/Input.h"
#include "engine/packages/WaypointMover.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/enemies/EnemyShoot.h"
#include "game/enemies/TurretController.h"

using namespace engine;
using enemy_testing::V;
using robot_testing::RobotWorld;

namespace {

// A shooter at the origin whose five targets stand where `at` says, active or not.
struct Range {
    const char* name;
    const char* variant;
    Vec3 at[5];
    bool active[5];
    int aim;      // index of the target aimed at, -1 for none
    bool paused;  // the walk is halted at the end of the frame
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const Range& c, std::ostream* os) {
    *os << c.name;
}

// The targets become roots T0 to T4 and their names go into the Target list in the same order, so
// an index into `at` is also the index the component sees. The mover runs at speed 0: the shooter
// stays at the origin, the table's distances hold, and the walk shows only in the paused flag.
std::string ShooterScene(const Range& c) {
    std::string targets, objects;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "T" + std::to_string(i);
        objects += R"({"name": ")" + name + R"(", "position": )" + V(c.at[i]) +
                   (c.active[i] ? "" : R"(, "active": false)") + "},";
        targets += std::string(i ? ", " : "") + "\"" + name + "\"";
    }
    return enemy_testing::Scene(objects + R"(
        {"name": "Path", "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, -40]}]},
        {"name": "Shooter", "components": [
          {"type": "WaypointMover", "fields": {"path": "Path", "speed": 0, "faceTravel": false}},
          {"type": ")" + std::string(c.variant) +
                                R"(", "fields": {"Target": [)" + targets +
                                R"(], "shoot": "Shooter/Gun"}}],
         "children": [{"name": "Gun", "position": [0, 1, 0]}]})");
}

// Targets at height 1 are level with the gun. The one at 300 has height 0 instead, which makes it
// exactly 300 from the shooter's own origin; measured from the gun it would be about 300.002 and
// miss the boundary.
const Range kRanges[] = {
    {"FarFirstTargetFacedWalkGoesOn",
     "EnemyShoot1",
     {{0, 1, 200}, {0, 1, 500}, {0, 1, 500}, {0, 1, 500}, {0, 1, 500}},
     {true, true, true, true, true},
     0,
     false},
    {"FirstThreeWithin30HaltTheWalk",
     "EnemyShoot1",
     {{0, 1, 20}, {20, 1, 0}, {-20, 1, 0}, {0, 1, 500}, {0, 1, 500}},
     {true, true, true, true, true},
     0,
     true},
    {"InactiveFirstNearThirdTurnsWithoutHalting",
     "EnemyShoot1",
     {{0, 1, 20}, {0, 1, 500}, {20, 1, 0}, {0, 1, 500}, {0, 1, 500}},
     {false, true, true, true, true},
     2,
     false},
    {"FirstAtExactly300IsOutOfRange",
     "EnemyShoot1",
     {{0, 0, 300}, {0, 1, 500}, {0, 1, 500}, {0, 1, 500}, {25, 1, 0}},
     {true, true, true, true, true},
     4,
     false},
    {"Variant2EarlierInOrderWinsNotNearer",
     "EnemyShoot2",
     {{0, 1, 500}, {80, 1, 0}, {0, 1, 500}, {0, 1, 10}, {0, 1, 500}},
     {true, true, true, true, true},
     1,
     false},
    {"Variant2FourthAt50IsOutOfItsRange",
     "EnemyShoot2",
     {{0, 1, 500}, {0, 1, 500}, {0, 1, 500}, {50, 1, 0}, {0, 1, 500}},
     {true, true, true, true, true},
     -1,
     false},
};

class ShooterRange : public ::testing::TestWithParam<Range> {};

TEST_P(ShooterRange, TurnsByRangeAndHaltsOrResumesItsWalk) {
    const Range& c = GetParam();
    RobotWorld w;
    w.LoadLevel(ShooterScene(c));
    w.Step();
    const bool variant2 = std::string(c.variant) == "EnemyShoot2";
    // EnemyShoot2 turns the whole shooter, EnemyShoot1 just the gun below it.
    Transform& turned =
        variant2 ? w.Find("Shooter").transform() : w.Find("Shooter/Gun").transform();
    if (c.aim < 0) {
        EXPECT_NEAR(turned.forward().z, 1, 1e-4f);
    } else {
        const Vec3 to = glm::normalize(c.at[c.aim] - turned.position());
        const Vec3 f = turned.forward();
        // The dot product of unit vectors is the cosine of the angle between them, so 0.999 allows
        // about 2.6 degrees. The whole shooter is judged in the ground plane: its origin is at
        // height 0 and its target at 1, a tilt it is not expected to follow.
        EXPECT_GT(glm::dot(variant2 ? glm::normalize(Vec3(to.x, 0, to.z)) : to, f), 0.999f);
    }
    EXPECT_EQ(w.Get<WaypointMover>("Shooter").paused(), c.paused);
}

// The row names end up in the test names, where GoogleTest wants them unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Shooters, ShooterRange, ::testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls the trigger handler directly with a collider, so no physical contact has to be staged.
// Three contacts follow: the robot with 0.01 left on the bar, an untagged crate with the bar
// empty, and the robot with the bar empty. Just the last may end the shooter.
TEST(ShooterHealth, ARobotContactEndsTheShooterOnlyOnceItsBarIsEmpty) {
    RobotWorld w;
    w.LoadLevel(enemy_testing::Scene(R"(
        {"name": "Bar", "components": [{"type": "Image"}]},
        {"name": "Robot", "tag": "Player", "components": [{"type": "BoxCollider"}]},
        {"name": "Crate", "tag": "Untagged", "components": [{"type": "BoxCollider"}]},
        {"name": "Shooter", "components": [
          {"type": "EnemyShoot1", "fields": {"Target": [], "shoot": "Shooter/Gun"}},
          {"type": "ShooterHealth", "fields": {"HealthBar": "Bar"}}],
         "children": [{"name": "Gun"}]})"));
    w.Step();
    auto& health = w.Get<game::ShooterHealth>("Shooter");
    Image& bar = w.Get<Image>("Bar");
    bar.SetFillAmount(0.01f);
    health.OnTriggerEnter(w.Get<Collider>("Robot"));
    w.Step();
    EXPECT_NE(w.world->Find("Shooter/Gun"), nullptr);
    EXPECT_EQ(w.log.Find("Collider:Player", LogLevel::Debug).size(), 1u);

    bar.SetFillAmount(0);
    health.OnTriggerEnter(w.Get<Collider>("Crate"));
    w.Step();
    EXPECT_NE(w.world->Find("Shooter/Gun"), nullptr);
    // The shorter prefix would match a line for the crate too; a count still at 1 shows its
    // contact logged none.
    EXPECT_EQ(w.log.Find("Collider:", LogLevel::Debug).size(), 1u);

    health.OnTriggerEnter(w.Get<Collider>("Robot"));
    w.Step();
    EXPECT_EQ(w.world->Find("Shooter/Gun"), nullptr);
    // The gun and the health component go first, while the shooter object itself remains for about
    // five seconds more.
    EXPECT_EQ(w.Find("Shooter").GetComponent<game::ShooterHealth>(), nullptr);
    w.Run(4.8);
    EXPECT_NE(w.world->Find("Shooter"), nullptr);
    w.Run(0.3);
    EXPECT_EQ(w.world->Find("Shooter"), nullptr);
}

TEST(Spawner, TopsUpTheEnemiesToItsCountOneEveryTimeSpawnDroppedFrom20UnitsUp) {
    RobotWorld w;
    w.AddTemplate("Drone", R"({"name": "Drone", "tag": "Enemy"})");
    w.LoadLevel(enemy_testing::Scene(R"(
        {"name": "Drones", "position": [10, 0, 5], "components": [
          {"type": "MeshRenderer", "fields": {"mesh": "box"}},
          {"type": "Spawner", "fields": {"ObjectSpawn": {"template": "Drone"}, "TimeSpawn": 2, "ObjectCount": 3, "Radiun": 0}}]})"));
    w.Run(2.1);
    EXPECT_FALSE(w.Get<MeshRenderer>("Drones").enabled());
    auto drones = [&] { return w.world->FindObjectsWithTag("Enemy"); };
    ASSERT_EQ(drones().size(), 1u);
    const Vec3 at = drones()[0]->transform().position();
    EXPECT_EQ(at, Vec3(10, 20, 5));
    const float scale = drones()[0]->transform().localScale().x;
    EXPECT_GE(scale, 5);
    EXPECT_LE(scale, 19);
    // Now at 6.3 s: the spawns due at 4 and 6 s have brought the count to 3, where the following 6
    // s must leave it.
    w.Run(4.2);
    EXPECT_EQ(drones().size(), 3u);
    w.Run(6);
    EXPECT_EQ(drones().size(), 3u);
    w.world->Destroy(*drones()[0]);
    w.Step(2);
    EXPECT_EQ(drones().size(), 3u);  // its last spawn was long enough ago: at once
}

TEST(Turret, FiresOncePerDelayWhileThePointerIsHeldThroughItsLaunchPointsInOrder) {
    RobotWorld w;
    // Without gravity a rocket keeps the height of its launch point, which is how the heights
    // below tell the points apart.
    w.AddTemplate("Rocket", R"({"name": "Rocket", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.1}},
        {"type": "TimedProjectile"}]})");
    std::string points, refs;
    for (int i = 0; i < 16; ++i) {
        points += std::string(i ? ", " : "") + R"({"name": "L)" + std::to_string(i) +
                  R"(", "position": [0, )" + std::to_string(10 + 3 * i) + ", 0]}";
        refs += std::string(i ? ", " : "") + "\"Turret/L" + std::to_string(i) + "\"";
    }
    w.LoadLevel(enemy_testing::Scene(
        R"({"name": "Turret", "components": [{"type": "TurretController", "fields": {
        "rocket": {"template": "Rocket"}, "rocketSpeed": 50000, "rocketSpawn": [)" +
        refs + R"(]}}], "children": [)" + points + "]}"));
    w.input().Feed(InputEvent::PointerDown(0));
    // Three shots in 3.5 s, with one rocket left at 7.3 s, fit firing at about 1, 2 and 3 s: those
    // rockets go at about 6, 7 and 8 s.
    w.Run(3.5);
    w.input().Feed(InputEvent::PointerUp(0));
    std::vector<float> heights;
    for (GameObject* root : w.world->scene().roots())
        if (root->name() == "Rocket") heights.push_back(root->transform().position().y);
    ASSERT_EQ(heights.size(), 3u);
    std::sort(heights.begin(), heights.end());
    EXPECT_NEAR(heights[0], 10, 0.5f);
    EXPECT_NEAR(heights[1], 13, 0.5f);
    EXPECT_NEAR(heights[2], 16, 0.5f);
    EXPECT_EQ(w.Get<game::TurretController>("Turret").nextLaunchPoint(), 3);
    w.Run(3.8);  // each rocket goes 5 s after it was fired: at 7.3 s the last one is left
    int left = 0;
    // A rocket already marked for destruction may still be among the roots, so it is not counted.
    for (GameObject* root : w.world->scene().roots())
        left += root->name() == "Rocket" && !root->destroying();
    EXPECT_EQ(left, 1);
}

TEST(Target, CirclesItsStartInTheVerticalPlane) {
    RobotWorld w;
    w.LoadLevel(enemy_testing::Scene(
        R"({"name": "T", "position": [10, 5, 7], "components": [{"type": "Target"}]})"));
    // One frame of 1 ms keeps the target next to the start of its circle, at the top: 5 + 70 = 75.
    // There x changes much faster than y, hence its wider tolerance. The expected z is 0 although
    // the scene places the target at 7.
    w.world->RunFrames(1, 0.001f);
    const Vec3 p = w.Find("T").transform().position();
    EXPECT_NEAR(p.x, 10, 0.5f);
    EXPECT_NEAR(p.y, 75, 0.1f);
    EXPECT_EQ(p.z, 0);
}

}  // namespace

namespace {

TEST(TimedRemovals, EffectsGoAfterTheirLifetime) {
    struct Case {
        const char* component;
        double lifetime;  // seconds
    };
    // The first two set no fields, so their 2 s and 5 s are the components' own; the third takes
    // its time from lifeTime.
    for (const Case c :
         {Case{R"({"type": "DestroyP"})", 2}, Case{R"({"type": "TimedProjectile"})", 5},
          Case{R"({"type": "DestroyObject", "fields": {"lifeTime": 3.5}})", 3.5}}) {
        RobotWorld w;
        w.LoadLevel(enemy_testing::Scene(R"({"name": "Effect", "components": [)" +
                                         std::string(c.component) + "]}"));
        // Looks 0.1 s before and 0.1 s after the due time: for 3.5 s, at 3.4 and 3.6.
        w.Run(c.lifetime - 0.1);
        EXPECT_NE(w.world->Find("Effect"), nullptr) << c.component;
        w.Run(0.2);
        EXPECT_EQ(w.world->Find("Effect"), nullptr) << c.component;
    }
}

TEST(Spawn, ThrowsACopyWhenItsKeyGoesDownAndRemovesIt10SecondsLater) {
    RobotWorld w;
    w.AddTemplate("Ball", R"({"name": "Ball", "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.2}}]})");
    w.LoadLevel(enemy_testing::Scene(R"({"name": "Point", "position": [3, 4, 5]},
        {"name": "Thrower", "components": [{"type": "Spawn", "fields": {
           "objectToSpawn": {"template": "Ball"}, "spawnPoint": "Point", "spawnKey": "b"}}]})"));
    w.input().Feed(InputEvent::KeyDown(Key::Space));
    w.Step();
    EXPECT_EQ(w.CountNamed("Ball"), 0);
    w.input().Feed(InputEvent::KeyDown(Key::B));
    w.Step();
    ASSERT_EQ(w.CountNamed("Ball"), 1);
    // This reference is good only while the ball lives; after the last Run it must not be used.
    GameObject& ball = *w.world->Find("Ball");
    EXPECT_LT(glm::distance(ball.transform().position(), Vec3(3, 4, 5)), 0.5f);
    w.Run(0.5);
    EXPECT_GT(ball.transform().position().y, 4.2f);  // b from 5 to 14: always thrown upwards
    // 0.5 + 9.6 puts this at 10.1 s after the throw.
    w.Run(9.6);
    EXPECT_EQ(w.CountNamed("Ball"), 0);
}

}  // namespace
