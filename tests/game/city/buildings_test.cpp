/*
 * Strikes buildings with physics bodies in a headless city world and checks what each hit does to
 * the building, the score, the sounds, the effects and the level counters. Each test adds its
 * templates, loads the city fixture with its own objects inserted, steps once so that the scene
 * starts, then strikes. Building shakes on four hits and collapses on the fifth, Building1 travels
 * and also falls on the fifth, and Building2 never falls. Timing matters throughout: a Strike
 * takes 12 + 2 frames of 20 ms, 0.28 s in all, and the waits between checks are chosen around
 * that.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CityWorld.h"
#include "engine/packages/Minimap.h"
#include "engine/packages/RotationTween.h"
#include "engine/packages/WaypointMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/city/Building.h"
#include "game/city/Building1.h"
#include "game/level/LevelTargets.h"
#include "game/level/Manager.h"

using namespace engine;
using city_testing::CityWorld;
using city_testing::Striker;
using game::Building;
using game::Building1;
using game::Globalscript;
using game::LevelTargets;
using game::Manager;

namespace {

constexpr float kReach = 7;  // from the building's middle: its face is 5 away

// A 10 x 20 x 10 building standing on the ground, turned 30 degrees, whose shake turns it a few
// degrees further and back.
std::string StandingBuilding() {
    // Scene puts a comma before this text and the closing bracket after it, so the entries must
    // neither begin nor end with a comma. The building's origin is its middle: 20 high at y = 10,
    // its foot is at 0, level with the top of the ground box. The tween starts disabled and its
    // "from" equals the resting rotation, so nothing turns before the first hit.
    return R"({"name": "Ground", "position": [0, -0.5, 0],
               "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
              {"name": "Building", "position": [0, 10, 0], "rotation": [0, 30, 0], "scale": [10, 20, 10],
               "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                              {"type": "MeshCollider", "fields": {"mesh": "box"}},
                              {"type": "RotationTween", "enabled": false, "fields": {
                                 "from": [0, 30, 0], "to": [0, 34, 0], "duration": 0.1, "style": "PingPong"}},
                              {"type": "Building", "fields": {
                                 "BuildingExplosionEffect": {"template": "Blast1"},
                                 "buildingexplosioneffect2": {"template": "Blast2"},
                                 "buildingexplosionsffect3": {"template": "Blast3"},
                                 "HitEffect": {"template": "Dust"}}}]},
              {"name": "Marks", "components": [{"type": "CountedMarks", "fields": {
                 "mark": {"template": "Mark"}, "seconds": 1.2, "lift": 1.5}}]},)" +
           Striker("Head", "Head") + ",\n" + Striker("Robot", "Player");
}

// Each template is a bare object carrying its own template name, so CountNamed can tell by name
// which effects were spawned. Call this before Load, as the scenes refer to these names.
void AddBlasts(CityWorld& w) {
    for (const char* name : {"Blast", "Blast1", "Blast2", "Blast3", "Dust", "Mark"})
        w.AddTemplate(name, std::string(R"({"name": ")") + name + R"("})");
}

TEST(Buildings, FourHeadHitsShakeTheFifthBringsItDownWithThreeEffects) {
    CityWorld w;
    AddBlasts(w);
    w.Play(3, 2);
    w.Load(CityWorld::Scene(StandingBuilding()));
    w.Step();
    Building& building = w.Get<Building>("Building");
    auto& tween = w.Get<RotationTween>("Building");
    Rigidbody& body = w.Get<Rigidbody>("Building");

    // The two strikers differ in name and tag but not in their physics, so a count that stays at 0
    // comes from who struck and not from how hard.
    w.Strike("Robot", "Building", {0, 0, 1}, kReach);  // not a "Head": no hit
    EXPECT_EQ(building.AttackingHit, 0);
    for (int hit = 1; hit <= 4; ++hit) {
        w.Strike("Head", "Building", {0, 0, 1}, kReach);
        EXPECT_EQ(building.AttackingHit, hit);
        EXPECT_TRUE(tween.enabled()) << hit;
        // The shake ends one second after its hit. Waiting it out means each new strike starts
        // with the tween off, so finding it enabled shows that this hit switched it on.
        w.Run(1);
        EXPECT_FALSE(tween.enabled()) << hit;
    }
    // Four hits leave no trace outside the building: no score, no count, no mark and no collapse
    // effect.
    EXPECT_TRUE(body.isKinematic());
    EXPECT_EQ(w.CountNamed("Blast1"), 0);
    EXPECT_EQ(Globalscript::Score, 0);
    EXPECT_EQ(LevelTargets::instance->building, 0);
    EXPECT_EQ(w.CountNamed("Mark"), 0);

    w.Strike("Head", "Building", {0, 0, 1}, kReach);
    // The fifth hit hands the body to gravity and takes its collider away, so it sinks through the
    // ground.
    EXPECT_FALSE(body.isKinematic());
    EXPECT_FALSE(w.Get<MeshCollider>("Building").enabled());
    EXPECT_NEAR(Globalscript::Score, 3.5f, 1e-6f);
    EXPECT_EQ(w.TimesPlayed("house_collapse"), 1);
    // In this mode the fall is counted on LevelTargets, while the Manager's counter stays at 0.
    EXPECT_EQ(LevelTargets::instance->building, 1);
    EXPECT_EQ(Manager::instance->completetete, 0);
    // The count's mark stands over the roof (20 m up) by its lift, and goes after its time.
    ASSERT_EQ(w.CountNamed("Mark"), 1);
    EXPECT_NEAR(glm::distance(w.Position("Mark"), Vec3(0, 21.5f, 0)), 0, 1e-3f);
    for (const char* effect : {"Blast1", "Blast2", "Blast3"}) {
        ASSERT_EQ(w.CountNamed(effect), 1) << effect;
        // The building is already falling when this is read, so the effects must have stayed where
        // they were spawned: 5 below the middle it had at y = 10, and with its 30-degree turn.
        Transform& t = w.Find(effect).transform();
        EXPECT_NEAR(glm::distance(t.position(), Vec3(0, 5, 0)), 0, 1e-4f) << effect;
        EXPECT_NEAR(t.eulerAngles().y, 30, 1e-3f) << effect;
    }
    w.Run(1.2);
    EXPECT_EQ(w.CountNamed("Mark"), 0);
    // About 0.2 s passed inside Strike after the hit, so this check comes some 2.7 s after the
    // collapse and the one after the next wait at 3.2 s. Together they bracket the lifetime of the
    // effects.
    w.Run(1.3);
    EXPECT_EQ(w.CountNamed("Blast1"), 1);
    EXPECT_TRUE(tween.enabled());            // no switch-off follows the collapse
    EXPECT_LT(w.Position("Building").y, 5);  // no collider holds it up
    w.Run(0.5);
    EXPECT_EQ(w.CountNamed("Blast1") + w.CountNamed("Blast2") + w.CountNamed("Blast3"), 0);
    EXPECT_EQ(w.Warnings(), 0u);
}

// The dust of a punch shows on the wall it hit, not inside the building, lives out its time,
// and the collapsing hit brings the collapse's effects in its place.
TEST(Buildings, EachShakingHitShowsItsDustWhereItLanded) {
    CityWorld w;
    AddBlasts(w);
    w.Load(CityWorld::Scene(StandingBuilding()));
    w.Step();
    for (int hit = 1; hit <= 4; ++hit) {
        w.Strike("Head", "Building", {0, 0, 1}, kReach);
        ASSERT_EQ(w.CountNamed("Dust"), 1) << hit;
        const Vec3 at = w.Position("Dust");
        // The building stands on the vertical axis through the origin, so the horizontal length is
        // the distance from its middle, whatever the height of the contact.
        const float out = glm::length(Vec3(at.x, 0, at.z));
        EXPECT_GT(out, 4.5f) << hit;  // the near face is 5 to 5.8 m out, across the 30-degree turn
        EXPECT_LT(out, 6.5f) << hit;
        EXPECT_LT(at.z, 0) << hit;  // the side the fist came from
        // Strike has already used up part of the lifetime, so a full one more is enough. The dust
        // must be gone before the next hit, or the count of 1 would fail.
        w.Run(game::Building::kHitEffectLife);
        EXPECT_EQ(w.CountNamed("Dust"), 0) << hit;
    }
    // The fifth hit shows the collapse effect and no dust.
    w.Strike("Head", "Building", {0, 0, 1}, kReach);
    EXPECT_EQ(w.CountNamed("Dust"), 0);
    EXPECT_EQ(w.CountNamed("Blast1"), 1);
}

TEST(Buildings, TwoHitsHalfASecondApartEndTheShakeOneSecondAfterTheFirst) {
    CityWorld w;
    AddBlasts(w);
    w.Load(CityWorld::Scene(StandingBuilding()));
    w.Step();
    Building& building = w.Get<Building>("Building");
    auto& tween = w.Get<RotationTween>("Building");
    w.Launch("Head", "Building", {0, 0, 1}, kReach);
    // Stepping until the counter changes gives the time of the hit to within one 20 ms frame,
    // which Strike, with its fixed 12 frames, would hide.
    ASSERT_TRUE(w.StepUntil([&] { return building.AttackingHit == 1; }, 1));
    const double first = w.world->time().time;
    w.Park("Head");
    // Park takes 0.04 s, this wait 0.38 s and the next flight about 0.08 s, which puts the hits
    // 0.5 s apart.
    w.Run(0.38);
    w.Launch("Head", "Building", {0, 0, 1}, kReach);
    ASSERT_TRUE(w.StepUntil([&] { return building.AttackingHit == 2; }, 1));
    const double second = w.world->time().time;
    w.Park("Head");
    EXPECT_NEAR(second - first, 0.5, 0.05);
    // The shake must still run at 0.96 s and be over three frames later, at about 1.02 s. If the
    // second hit restarted the second, the tween would go on until 1.5 s.
    w.StepUntil([&] { return w.world->time().time >= first + 0.96; }, 2);
    EXPECT_TRUE(tween.enabled());
    w.Step(3);
    EXPECT_FALSE(tween.enabled());
    const Vec3 halted = w.Find("Building").transform().eulerAngles();
    // This wait passes 1.5 s, one second after the second hit. The building must keep the exact
    // angle at which the tween was halted, so nothing may start it again or reset the rotation.
    w.Run(0.5);
    EXPECT_EQ(w.Find("Building").transform().eulerAngles(), halted);
}

// A building that travels along the x axis and shows on the minimap.
std::string TravellingBuilding() {
    // The route runs 40 units along x at speed 1, so the tower is still under way when the hits
    // are over. Robo is a plain object whose active state the test reads after the collapse.
    return R"({"name": "Route", "children": [{"name": "A", "position": [0, 5, 0]},
                                             {"name": "B", "position": [40, 5, 0]}]},
              {"name": "Robo"},
              {"name": "Tower", "position": [0, 5, 0],
               "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                              {"type": "BoxCollider", "fields": {"size": [6, 10, 6]}},
                              {"type": "MinimapItem"},
                              {"type": "WaypointMover", "fields": {"path": "Route", "speed": 1}},
                              {"type": "Building1", "fields": {
                                 "BuildingExplosionEffect": {"template": "Blast"}, "robo1": "Robo"}}]},)" +
           Striker("Head", "Head");
}

// One row of the table: mood and level are played before the scene loads, and the rest is what
// must hold after the fifth hit, namely the Manager's three counters and whether Robo is still
// active.
struct Building1Case {
    const char* name;
    int mood;
    int level;
    int completetete;
    int completetete1;
    int completetete2;
    bool roboOn;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const Building1Case& c, std::ostream* os) {
    *os << c.name;
}

// Carries only the parameter. The world is built in the test body, because the mood and level must
// be stored before the scene is loaded.
class Building1Counts : public testing::TestWithParam<Building1Case> {};

TEST_P(Building1Counts, TheFifthHitBringsItDownAndCountsForItsMode) {
    const Building1Case& c = GetParam();
    CityWorld w;
    AddBlasts(w);
    w.Play(c.mood, c.level);
    w.Load(CityWorld::Scene(TravellingBuilding()));
    w.Step();
    // The static handle must refer to the tower of this world, not to one left by an earlier case.
    EXPECT_EQ(Building1::inc.TryGet(), &w.Get<Building1>("Tower"));
    const auto& rotation = w.Find("Tower").transform().eulerAngles();
    // The face is 3 away and the sphere's radius is 0.5, so from 5 it flies 1.5 units in 0.15 s.
    // The tower moves only about 0.15 sideways meanwhile, far less than its half width of 3, so
    // the strike still lands.
    for (int hit = 1; hit <= 4; ++hit)
        w.Strike("Head", "Tower", {0, 0, 1}, 5);
    // Four strikes of 0.28 s make 1.12 s of travel at speed 1, just enough to pass x = 1. Fewer or
    // shorter strikes would break this check.
    EXPECT_GT(w.Position("Tower").x, 1);                             // on its way
    EXPECT_EQ(w.Find("Tower").transform().eulerAngles(), rotation);  // no shake
    EXPECT_TRUE(w.Get<Rigidbody>("Tower").isKinematic());
    EXPECT_EQ(w.CountNamed("Blast"), 0);

    w.Strike("Head", "Tower", {0, 0, 1}, 5);
    EXPECT_FALSE(w.Get<Rigidbody>("Tower").isKinematic());
    EXPECT_FALSE(w.Get<BoxCollider>("Tower").enabled());
    EXPECT_FALSE(w.Get<MinimapItem>("Tower").shown);
    // The mover has to stop as well, or it would go on setting the path of a body that now belongs
    // to gravity.
    EXPECT_FALSE(w.Get<WaypointMover>("Tower").enabled());
    ASSERT_EQ(w.CountNamed("Blast"), 1);
    EXPECT_NEAR(Globalscript::Score, 3.5f, 1e-6f);
    EXPECT_EQ(w.TimesPlayed("house_collapse"), 1);
    EXPECT_EQ(Manager::instance->completetete, c.completetete);
    EXPECT_EQ(Manager::instance->completetete1, c.completetete1);
    EXPECT_EQ(Manager::instance->completetete2, c.completetete2);
    // Unlike Building, this class leaves the LevelTargets count alone in every mode tried here.
    EXPECT_EQ(LevelTargets::instance->building, 0);
    EXPECT_EQ(w.Find("Robo").activeSelf(), c.roboOn);
    w.Run(3.1);
    EXPECT_EQ(w.CountNamed("Blast"), 0);
}

// After the name, a row gives mood, level, the three expected counters and Robo's state. Mode 2 at
// level 4 is the one row that switches Robo off, and two rows expect no counter to move. The names
// become part of the test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Buildings, Building1Counts,
    testing::Values(Building1Case{"Mode1", 1, 5, 1, 0, 0, true},
                    Building1Case{"Mode2Level4", 2, 4, 0, 1, 0, false},
                    Building1Case{"Mode2Level0CountsNothing", 2, 0, 0, 0, 0, true},
                    Building1Case{"Mode3CountsOnTheChecker", 3, 5, 0, 0, 1, true},
                    Building1Case{"Mode3Level11", 3, 11, 0, 0, 0, true}),
    [](const testing::TestParamInfo<Building1Case>& info) { return std::string(info.param.name); });

TEST(Buildings, TheBuildingThatNeverFallsSpawnsAnEffectAndSoundsOnEveryHit) {
    CityWorld w;
    AddBlasts(w);
    w.Play(1, 3);
    w.Load(CityWorld::Scene(R"({"name": "Hall", "position": [3, 4, 0],
        "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                       {"type": "BoxCollider", "fields": {"size": [4, 8, 4]}},
                       {"type": "Building2", "fields": {"BuildingExplosionEffect": {"template": "Blast"}}}]},)" +
                            Striker("Head", "Head")));
    w.Step();
    for (int hit = 0; hit < 10; ++hit)
        w.Strike("Head", "Hall", {0, 0, 1}, 3.5f);
    // The ten strikes take 2.8 s and every effect must still be there, so each hit adds its own
    // instead of replacing the last.
    EXPECT_EQ(w.CountNamed("Blast"), 10);
    EXPECT_EQ(w.TimesPlayed("house_collapse"), 10);
    EXPECT_EQ(Globalscript::Score, 0);
    EXPECT_EQ(Manager::instance->completetete, 0);
    EXPECT_TRUE(w.Get<Rigidbody>("Hall").isKinematic());
    for (GameObject* root : w.world->scene().roots()) {
        if (root->name() == "Blast") {
            // The hall's origin is at y = 4 and the effects appear 3.5 below it, all at the same
            // spot because the hall never moves.
            EXPECT_EQ(root->transform().position(), Vec3(3, 0.5f, 0));
        }
    }
    w.Run(7.5);  // ten hits took 2.8 s: the first effect is 10 s old now
    EXPECT_LT(w.CountNamed("Blast"), 10);
    // The last effect was about 7.7 s old before this wait and is about 10.7 s old after it, so it
    // has outlived its time too.
    w.Run(3);
    EXPECT_EQ(w.CountNamed("Blast"), 0);
}

TEST(Buildings, ABuildingWithoutItsTweenStopsAtTheShakeWithOneLine) {
    CityWorld w;
    AddBlasts(w);
    std::string scene = StandingBuilding();
    // This text must match StandingBuilding character for character, line break and indentation
    // included. If it does not, find gives npos and erase throws std::out_of_range. The trailing
    // comma goes with it so that the component list stays valid JSON.
    const std::string tween = R"({"type": "RotationTween", "enabled": false, "fields": {
                                 "from": [0, 30, 0], "to": [0, 34, 0], "duration": 0.1, "style": "PingPong"}},)";
    scene.erase(scene.find(tween), tween.size());
    w.Load(CityWorld::Scene(scene));
    w.Step();
    w.Strike("Head", "Building", {0, 0, 1}, kReach);
    // The hit is counted even though the shake cannot start.
    EXPECT_EQ(w.Get<Building>("Building").AttackingHit, 1);
    EXPECT_EQ(w.WarningsAbout("no RotationTween on Building"), 1u);
    // Long enough to pass the moment, one second after the hit, when a shake would be switched
    // off; a second warning would show up here.
    w.Run(1.5);
    EXPECT_EQ(w.Warnings(), 1u);  // the shake's switch-off was never scheduled
}

}  // namespace
