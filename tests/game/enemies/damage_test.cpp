/*
 * Checks hit points and what follows when they run out: the robot's failed level, the wrecks of
 * enemy units, the screen feedback and the hits of rockets. Most tests register the wreck
 * templates, load the level fixture with extra units, step once so the components start, and then
 * call ApplyDamage directly; the rocket test goes through physics contacts instead. The kill
 * counter and the Manager instance are static and outlive a single call, so when they are read
 * relative to a step matters.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "../player/PlayerScene.h"
#include "engine/packages/FollowCamera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "engine/ui/Overlay.h"
#include "game/enemies/DamageManager.h"
#include "game/enemies/HealthText.h"
#include "game/enemies/ShootableBox.h"
#include "game/level/HitFeedback.h"
#include "game/level/Manager.h"
#include "game/player/RO888RoboTransformControler.h"

using namespace engine;
using game::DamageManager;
using game::HitFeedback;
using game::Manager;
using game::RO888RoboTransformControler;
using robot_testing::RobotWorld;

namespace {

// A wreck of three active pieces (the root, a part and the part's bolt) and one hidden part.
void AddWrecks(RobotWorld& w) {
    w.AddTemplate("Blast", R"({"name": "Blast"})");
    // All wrecks share the same inner names, so the death test can look up Part and Bolt whichever
    // wreck appears. Spare is inactive to show that hidden parts are neither thrown nor counted.
    for (const char* name : {"CarWreck", "DroidWreck", "RobotWreck", "TankWreck"}) {
        w.AddTemplate(name, std::string(R"({"name": ")") + name + R"(", "children": [
            {"name": "Part", "position": [1, 0, 0], "children": [{"name": "Bolt", "position": [0, 1, 0]}]},
            {"name": "Spare", "active": false}]})");
    }
}

// The level fixture (its score checker, panels and controls) with the controls object of the
// robot and `units`.
std::string Level(const std::string& units, bool withControls = true) {
    // Units must hold at least one JSON object, since a comma is written in front of it and
    // nothing after it.
    std::string scene = game_testing::ReadFixture("level.json");
    std::string objects = R"({"name": "Bar", "components": [{"type": "Image"}]},
        {"name": "Lock", "active": false, "components": [{"type": "Text"}]},
        {"name": "HealthBar", "components": [{"type": "Image"},
          {"type": "HealthText", "fields": {"healthImage": "HealthBar", "showNegativeHP": false}}]})";
    // The controls object also carries the checker that holds the explosion and wreck templates,
    // so a level without it has nothing to replace a dead unit with.
    if (withControls) {
        objects += R"(, {"name": "Controls", "tag": "controls", "components": [
            {"type": "RO888RoboTransformControler", "fields": {"lockText": "Lock"}},
            {"type": "RocketColisionChecker", "fields": {"bulletCarExplosion": {"template": "Blast"},
              "dummyCar": {"template": "CarWreck"}, "dummydroid": {"template": "DroidWreck"},
              "robotDummy": {"template": "RobotWreck"}, "tankDummy": {"template": "TankWreck"}}}]})";
    }
    // Inserts before the last closing bracket of the fixture, which therefore has to be the one
    // that ends a non-empty object list.
    scene.insert(scene.rfind(']'), ",\n" + objects + ",\n" + units);
    return scene;
}

// The extra fields follow existing ones, so the text must be empty or begin with a comma. The
// place (5, 0, 7) and the turn of 30 degrees are what the death test expects the wreck to take
// over.
std::string Unit(const std::string& name, const std::string& tag, const std::string& fields = "") {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag +
           R"(", "position": [5, 0, 7], "rotation": [0, 30, 0],
        "components": [{"type": "DamageManager", "fields": {"cooldown": "Bar", "failpannel": "Canvas/FailedPanel")" +
           fields + "}}]}";
}

// Log lines that read exactly `text`.
int Logged(RobotWorld& w, const std::string& text) {
    // The match is exact, so a search for a short text such as 3 does not count longer lines that
    // contain it.
    int n = 0;
    for (const LogLine& line : w.log.Lines())
        n += line.text == text;
    return n;
}

DamageManager& Hp(RobotWorld& w, const std::string& name) {
    return w.Get<DamageManager>(name);
}

// Whether the scene's value survives depends on the tag: Player and tank replace the 50 written
// there, while tank1 keeps its 250.
TEST(HitPoints, AreSetByTagWhenTheObjectIsEnabled) {
    struct Case {
        const char* tag;
        const char* sceneHp;  // "" for the default
        int hp;
    };
    const Case cases[] = {{"Player", R"(, "HP": 50)", 10000},
                          {"tank", R"(, "HP": 50)", 100},
                          {"Enemy", "", 100},
                          {"Enemy1", "", 300},
                          {"tank1", R"(, "HP": 250)", 250},
                          {"tank3", "", 300}};
    std::string units;
    int i = 0;
    for (const Case& c : cases) {
        // Each unit is named after its index in the table, so the loop below can find a row's unit
        // again.
        units += std::string(i ? "," : "") + Unit("U" + std::to_string(i), c.tag, c.sceneHp);
        ++i;
    }
    RobotWorld w;
    AddWrecks(w);
    w.LoadLevel(Level(units));
    w.Step();
    for (i = 0; i < 6; ++i) {
        EXPECT_EQ(Hp(w, "U" + std::to_string(i)).HP, cases[i].hp) << cases[i].tag;
    }
    // U1 is the tank row. It falls to 70, and switching it off and on brings back 100, so the
    // value is set at each enabling and not just at load.
    Hp(w, "U1").ApplyDamage(30);
    w.Find("U1").SetActive(false);
    w.Find("U1").SetActive(true);
    EXPECT_EQ(Hp(w, "U1").HP, 100);
}

// Follows the robot from full health through zero to below it; zero itself still lets one more hit
// through.
TEST(HitPoints, TheRobotFailsTheLevelAtZeroAndIgnoresHitsOnceBelowIt) {
    RobotWorld w;
    AddWrecks(w);
    w.LoadLevel(Level(Unit("Mech", "Player")));
    w.Step();
    DamageManager& robot = Hp(w, "Mech");
    Image& health = w.Get<Image>("HealthBar");
    EXPECT_FLOAT_EQ(health.fillAmount(), 1);
    robot.ApplyDamage(50);
    EXPECT_EQ(robot.HP, 9950);
    // The health image follows the hit points during a step, not inside ApplyDamage: 9950 / 10000
    // = 0.995.
    w.Step();
    EXPECT_NEAR(health.fillAmount(), 0.995f, 1e-6f);
    // Another 198 hits of 50 take 9900 from 9950 and leave 50, one hit short of failure.
    for (int i = 1; i < 199; ++i)
        robot.ApplyDamage(50);
    EXPECT_EQ(robot.HP, 50);
    EXPECT_FALSE(w.Active("Canvas/FailedPanel"));
    robot.ApplyDamage(50);
    EXPECT_EQ(robot.HP, 0);
    EXPECT_TRUE(w.Active("Canvas/FailedPanel"));
    EXPECT_FALSE(w.Active("Canvas/Controls"));
    EXPECT_FALSE(w.Active("Heli"));
    w.Step();
    EXPECT_FLOAT_EQ(health.fillAmount(), 0);
    EXPECT_TRUE(w.Find("Mech").activeSelf());  // the robot's death leaves the robot to the panel

    // Hidden again so that a second run of the death step can be seen by the panel reopening.
    w.Find("Canvas/FailedPanel").SetActive(false);
    robot.ApplyDamage(50);  // from exactly 0: the death step again
    EXPECT_EQ(robot.HP, -50);
    EXPECT_TRUE(w.Active("Canvas/FailedPanel"));
    // Taken after the last processed hit, so any drain by the ignored one would show as a
    // difference.
    const float bar = w.Get<Image>("Bar").fillAmount();
    robot.ApplyDamage(50);  // below 0: ignored
    EXPECT_EQ(robot.HP, -50);
    EXPECT_FLOAT_EQ(w.Get<Image>("Bar").fillAmount(), bar);
}

TEST(HitPoints, EachProcessedHitDrainsTheBarByFrameTimeOverTheWaitTime) {
    RobotWorld w;
    AddWrecks(w);
    w.LoadLevel(Level(Unit("Mech", "Player", R"(, "waitTime": 10)")));
    // Sets the frame time that both hits then use. No step lies between them, so the bar loses
    // 0.05 / 10 twice and ends at 0.99.
    w.Step(1, 0.05f);
    Hp(w, "Mech").ApplyDamage(1);
    Hp(w, "Mech").ApplyDamage(1);
    EXPECT_NEAR(w.Get<Image>("Bar").fillAmount(), 1 - 2 * 0.05f / 10, 1e-6f);
}

TEST(HitPoints, AHitOnTheRobotFlashesTheScreenEdgeAndShakesTheCameraAndAHitOnAnEnemyDoesNot) {
    RobotWorld w;
    AddWrecks(w);
    w.LoadLevel(Level(Unit("Mech", "Player") + ",\n" + Unit("Tank", "tank") + R"(,
        {"name": "Eye", "components": [{"type": "FollowCamera", "fields": {"target": "Mech"}}]},
        {"name": "Feedback", "components": [{"type": "HitFeedback", "fields": {"follow": "Eye",
          "flashSeconds": 0.4, "shakeMetres": 0.25, "shakeSeconds": 0.3}}]})"));
    w.Step();
    const FollowCamera& eye = w.Get<FollowCamera>("Eye");
    const HitFeedback& feedback = w.Get<HitFeedback>("Feedback");
    // The tank is hit first, while flash and shake are both at rest, so any reaction to an enemy's
    // hit would show.
    Hp(w, "Tank").ApplyDamage(10);
    w.Step();
    EXPECT_EQ(eye.shakeOffset(), Vec3(0));
    EXPECT_EQ(feedback.flash(), 0);

    Hp(w, "Mech").ApplyDamage(50);
    // The flash is full as soon as the call returns; the step after it takes off 0.02 / 0.4,
    // leaving 0.95.
    EXPECT_FLOAT_EQ(feedback.flash(), 1);
    w.Step(1, 0.02f);
    const float first = glm::length(eye.shakeOffset());
    EXPECT_GT(first, 0.01f);
    // Three axes of up to 0.25 each give a length of at most 0.25 times the square root of 3,
    // about 0.433; 1.74 is that root rounded up.
    EXPECT_LE(first, 0.25f * 1.74f);  // each axis within the amplitude
    EXPECT_NEAR(feedback.flash(), 1 - 0.02f / 0.4f, 1e-4f);
    auto& overlay = w.world->Get<Overlay>();
    overlay.RunPass(*w.world);
    int fills = 0;
    for (const OverlayLabel& label : overlay.labels()) {
        if (label.fill.a <= 0) continue;
        ++fills;
        const bool atAnEdge = label.rect.x < 100 || label.rect.y < 100 ||
                              label.rect.xMax() > 1180 || label.rect.yMax() > 620;
        EXPECT_TRUE(atAnEdge) << "the flash leaves the middle of the screen clear";
    }
    // Without this the loop above would pass even if no flash had been drawn.
    EXPECT_GT(fills, 0);

    // Makes 17 steps since the hit, 0.34 seconds: the shake is over while the flash still has time
    // left. The next five steps reach 0.44 seconds.
    w.Step(16, 0.02f);  // past the shake's 0.3 s
    EXPECT_EQ(eye.shakeOffset(), Vec3(0)) << "the shake has died away";
    w.Step(5, 0.02f);  // past the flash's 0.4 s
    EXPECT_EQ(feedback.flash(), 0);
    overlay.RunPass(*w.world);
    for (const OverlayLabel& label : overlay.labels())
        EXPECT_LE(label.fill.a, 0);
}

// One row per unit tag: the wreck it leaves, which counters it raises, and whether the unit is
// destroyed or merely hidden.
struct DeathCase {
    const char* tag;
    const char* wreck;
    bool killCounts;
    bool piecesCount;
    bool destroyed;
    const char* log;  // "" for none
};

void PrintTo(const DeathCase& c, std::ostream* os) {
    *os << c.tag;
}

class EnemyDeaths : public testing::TestWithParam<DeathCase> {};

TEST_P(EnemyDeaths, ReplaceTheUnitByAnExplosionAndAFlyingWreck) {
    const DeathCase& c = GetParam();
    RobotWorld w;
    AddWrecks(w);
    w.LoadLevel(Level(Unit("Unit", c.tag)));
    w.StartPlay();
    DamageManager& unit = Hp(w, "Unit");
    // A baseline, because only the rise caused by this death is compared.
    const int before = Manager::instance->completetete2;
    // Half the hit points must not be enough: for a unit of 100 this leaves 50 and no wreck.
    unit.ApplyDamage(unit.HP / 2);
    EXPECT_EQ(w.CountNamed(c.wreck), 0);
    // Overshoots by 50, so death has to trigger on passing zero and not just on landing there.
    unit.ApplyDamage(unit.HP + 50);
    // Has to be read before the next step, which caps the counter.
    EXPECT_EQ(RO888RoboTransformControler::carshitcount, c.killCounts ? 1 : 0);
    // The root, Part and Bolt each count, hence 3; Spare is inactive and adds nothing.
    EXPECT_EQ(Manager::instance->completetete2 - before, c.piecesCount ? 3 : 0);
    EXPECT_EQ(w.CountNamed("Blast"), 1);
    EXPECT_EQ(w.Find("Blast").transform().position(), Vec3(5, 0, 7));
    EXPECT_FALSE(w.Find("Unit").activeSelf());
    // The active pieces fly apart as free bodies; the hidden part stays in the wreck.
    ASSERT_EQ(w.CountNamed(c.wreck), 1);
    EXPECT_EQ(w.Find(c.wreck).transform().position(), Vec3(5, 0, 7));
    EXPECT_NEAR(w.Find(c.wreck).transform().eulerAngles().y, 30, 1e-3f);
    for (const char* piece : {c.wreck, "Part", "Bolt"}) {
        GameObject& p = w.Find(piece);
        // Bolt sat below Part, so this shows that nested pieces are detached too and fly on their
        // own.
        EXPECT_EQ(p.transform().parent(), nullptr) << piece;
        const Vec3 v = p.GetComponent<Rigidbody>()->velocity();
        EXPECT_NEAR(v.y, 20, 1e-3f) << piece;
        EXPECT_LE(std::abs(v.x), 10) << piece;
        EXPECT_LE(std::abs(v.z), 10) << piece;
    }
    // The one child left is Spare.
    EXPECT_EQ(w.Find(c.wreck).transform().childCount(), 1);
    EXPECT_EQ(Logged(w, "dets"), std::string(c.log) == "dets" ? 1 : 0);
    EXPECT_EQ(Logged(w, "3"), std::string(c.log) == "3" ? 1 : 0);
    w.Step();
    EXPECT_EQ(RO888RoboTransformControler::carshitcount, 0);  // capped at the level's limit of 0
    EXPECT_EQ(w.world->Find("Unit") != nullptr, !c.destroyed);
    // With the step above, the pieces are still there shortly before 3 seconds and gone soon
    // after, which brackets their lifetime.
    w.Run(2.9);
    EXPECT_NE(w.world->Find("Bolt"), nullptr);
    w.Run(0.2);
    EXPECT_EQ(w.world->Find("Bolt"), nullptr);
    EXPECT_EQ(w.world->Find(c.wreck), nullptr);
    // The reference to the unit is valid here only because this row's unit was hidden; for the
    // other rows the object no longer exists.
    if (!c.destroyed) {
        unit.ApplyDamage(10);  // a hidden car that died takes no more
        EXPECT_EQ(w.CountNamed("Blast"), 1);
    }
}

// Two rows break the pattern. The pieces of tank3 do not count although its kill does, and
// TrafficCar raises neither counter and stays in the world hidden.
INSTANTIATE_TEST_SUITE_P(
    WreckTable, EnemyDeaths,
    testing::Values(DeathCase{"Enemy", "CarWreck", true, true, true, ""},
                    DeathCase{"tank", "DroidWreck", true, true, true, ""},
                    DeathCase{"tank1", "RobotWreck", true, true, true, ""},
                    DeathCase{"tank2", "TankWreck", true, true, true, "dets"},
                    DeathCase{"tank3", "RobotWreck", true, false, true, "dets"},
                    DeathCase{"Enemy1", "RobotWreck", true, true, true, "dets"},
                    DeathCase{"TrafficCar", "CarWreck", false, false, false, "3"}),
    [](const testing::TestParamInfo<DeathCase>& info) { return std::string(info.param.tag); });

// Reaching zero alone removes nothing: a unit needs both a tag with a wreck and the controls
// object that supplies it. The inner block ends the first world before the second is built, since
// the two would share static state.
TEST(EnemyDeaths, AUnitOfNoRowOrWithoutTheControlsObjectOnlyStopsDying) {
    {
        RobotWorld w;
        AddWrecks(w);
        w.LoadLevel(Level(Unit("Crate", "Untagged", R"(, "HP": 50)")));
        w.Step();
        Hp(w, "Crate").ApplyDamage(50);
        EXPECT_EQ(Hp(w, "Crate").HP, 0);
        EXPECT_EQ(w.CountNamed("Blast"), 0);
        EXPECT_TRUE(w.Find("Crate").activeSelf());
    }
    RobotWorld w;
    AddWrecks(w);
    w.LoadLevel(Level(Unit("Unit", "Enemy"), false));
    w.Step();
    Hp(w, "Unit").ApplyDamage(100);
    w.Step();
    EXPECT_TRUE(w.Active("Unit"));
    EXPECT_EQ(w.CountNamed("CarWreck"), 0);
}

// Two rockets fly at two cars 20 metres apart, so each pair meets on its own and only the car's
// tag differs.
TEST(Rockets, WreckATrafficCarTheyTouchAndNothingElse) {
    RobotWorld w;
    AddWrecks(w);
    const char* rocket = R"({"name": "Rocket%", "position": [%, 1, -3], "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.2}},
        {"type": "RocketColisionChecker", "fields": {"bulletCarExplosion": {"template": "Blast"},
          "dummyCar": {"template": "CarWreck"}}}]})";
    auto at = [&](const char* x) {
        std::string r = rocket;
        // Each replace fills the leftmost mark still open, first the name and then the x position,
        // so the order must follow the template text.
        r.replace(r.find('%'), 1, x);
        r.replace(r.find('%'), 1, x);
        return r;
    };
    const char* car = R"({"name": "%", "tag": "%", "position": [%, 1, 0], "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4]}}]})";
    auto target = [&](const char* name, const char* tag, const char* x) {
        std::string c = car;
        c.replace(c.find('%'), 1, name);
        c.replace(c.find('%'), 1, tag);
        c.replace(c.find('%'), 1, x);
        return c;
    };
    w.LoadLevel(Level(at("0") + "," + at("20") + "," + target("Taxi", "TrafficCar", "0") + "," +
                      target("Van", "PoliceCar", "20")));
    w.Step();
    // The rocket starts at z = -3 with radius 0.2 and the car's near face is at z = -2. The gap of
    // 0.8 metres takes 0.04 seconds at this speed, well inside the 0.4 seconds run.
    w.Get<Rigidbody>("Rocket0").SetVelocity({0, 0, 20});
    w.Get<Rigidbody>("Rocket20").SetVelocity({0, 0, 20});
    w.Run(0.4);
    EXPECT_FALSE(w.Find("Taxi").activeSelf());
    EXPECT_TRUE(w.Find("Van").activeSelf());
    EXPECT_EQ(w.CountNamed("Blast"), 1);
    EXPECT_EQ(w.CountNamed("CarWreck"), 1);
    // A rocket's wreck counts neither pieces nor a kill, in contrast to the enemy units above.
    EXPECT_EQ(Manager::instance->completetete2, 0);
    EXPECT_EQ(RO888RoboTransformControler::carshitcount, 0);
    EXPECT_EQ(Logged(w, "1"), 1);
    EXPECT_NE(w.world->Find("Rocket0"), nullptr);
}

// The box starts with 3: the hits leave 2, 1 and 0, and it hides at 0.
TEST(ShootableBox, HidesOnTheThirdHitOfOne) {
    RobotWorld w;
    w.LoadLevel(R"({"objects": [{"name": "Box", "components": [{"type": "ShootableBox"}]}]})");
    w.Step();
    auto& box = w.Get<game::ShootableBox>("Box");
    for (bool shown : {true, true, false}) {
        box.Damage(1);
        EXPECT_EQ(w.Find("Box").activeSelf(), shown);
    }
    // Being hidden does not stop damage, and the value has no floor at 0.
    box.Damage(1);
    EXPECT_EQ(box.currentHealth, -1);
}

}  // namespace
