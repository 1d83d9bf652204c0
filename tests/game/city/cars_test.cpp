/*
 * Wrecks a parked car with a simulated strike and checks the swap: the car goes inactive, a wreck
 * with a fire as its child takes its place, and score, sound and one mission counter change once.
 * The parameterized test repeats this for several modes and levels, setting them with Play before
 * the scene loads. A separate test watches a display setting that merely loading a car changes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CityWorld.h"
#include "engine/core/DisplaySettings.h"
#include "game/level/LevelTargets.h"
#include "game/level/Manager.h"

using namespace engine;
using city_testing::CityWorld;
using city_testing::Striker;
using game::Globalscript;
using game::LevelTargets;
using game::Manager;

namespace {

// The car's yaw of 45 is there to be found again on the wreck. The two strikers differ in their
// second argument, and only the "Head" one may wreck the car.
std::string Street() {
    return R"({"name": "Car", "position": [2, 1, 3], "rotation": [0, 45, 0],
               "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                              {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4]}},
                              {"type": "Cars", "fields": {"CarExpolosion": {"template": "CarBlast"},
                                                          "ExplodedCar": {"template": "Wreck"}}}]},)" +
           Striker("Head", "Head") + ",\n" + Striker("Robot", "Player");
}

// The wreck has a body and a collider of the car's own size, so a second strike at the same spot
// meets the wreck.
void AddWreck(CityWorld& w) {
    w.AddTemplate("Wreck", R"({"name": "Wreck",
        "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                       {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4]}}]})");
    w.AddTemplate("CarBlast", R"({"name": "CarBlast"})");
}

// mood and level go to Play; the last three are the counters expected after the strike.
struct CarCase {
    const char* name;
    int mood;
    int level;
    int completetete;
    int completetete1;
    int car;
};

// Names the case in test listings, in place of its bytes.
void PrintTo(const CarCase& c, std::ostream* os) {
    *os << c.name;
}

class CarWrecks : public testing::TestWithParam<CarCase> {};

TEST_P(CarWrecks, AHeadStrikeReplacesTheCarByItsBurningWreckOnce) {
    const CarCase& c = GetParam();
    CityWorld w;
    AddWreck(w);
    w.Play(c.mood, c.level);
    w.Load(CityWorld::Scene(Street()));
    w.Step();

    w.Strike("Robot", "Car", {0, 0, 1}, 3);  // the robot's body does not wreck a car
    EXPECT_TRUE(w.Find("Car").activeSelf());
    EXPECT_EQ(w.CountNamed("Wreck"), 0);

    // Read just before the strike, since the wreck must stand exactly where the car was when hit.
    const Vec3 at = w.Position("Car");
    w.Strike("Head", "Car", {0, 0, 1}, 3);
    EXPECT_FALSE(w.Find("Car").activeSelf());
    ASSERT_EQ(w.CountNamed("Wreck"), 1);
    Transform& wreck = w.Find("Wreck").transform();
    EXPECT_EQ(wreck.position(), at);
    EXPECT_NEAR(wreck.eulerAngles().y, 45, 1e-3f);
    // The fire hangs under the wreck, not at the scene's root, yet its world position is still the
    // car's.
    ASSERT_EQ(wreck.childCount(), 1);
    Transform& fire = wreck.GetChild(0);
    EXPECT_EQ(fire.gameObject().name(), "CarBlast");
    EXPECT_NEAR(glm::distance(fire.position(), at), 0, 1e-4f);
    EXPECT_NEAR(Globalscript::Score, 1, 1e-6f);
    EXPECT_EQ(w.TimesPlayed("car_crash"), 1);
    EXPECT_EQ(Manager::instance->completetete, c.completetete);
    EXPECT_EQ(Manager::instance->completetete1, c.completetete1);
    EXPECT_EQ(LevelTargets::instance->car, c.car);

    w.Strike("Head", "Wreck", {0, 0, 1}, 3);  // the same spot again: the wreck takes it
    EXPECT_EQ(w.CountNamed("Wreck"), 1);
    EXPECT_NEAR(Globalscript::Score, 1, 1e-6f);
    EXPECT_EQ(w.TimesPlayed("car_crash"), 1);
    w.Run(30);
    EXPECT_EQ(w.CountNamed("Wreck"), 1);  // wrecks stay for the scene
    EXPECT_EQ(w.Warnings(), 0u);
}

// Mode 1 counts in completetete, mode 2 in completetete1 and mode 3 in LevelTargets, except at
// level 11, where the wreck, score and sound come without a count.
INSTANTIATE_TEST_SUITE_P(
    Cars, CarWrecks,
    testing::Values(CarCase{"Mode3Level6", 3, 6, 0, 0, 1}, CarCase{"Mode1", 1, 2, 1, 0, 0},
                    CarCase{"Mode2", 2, 2, 0, 1, 0}, CarCase{"Mode3Level11", 3, 11, 0, 0, 0}),
    [](const testing::TestParamInfo<CarCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(Cars, LoadingASceneWithACarTurnsVerticalSyncOff) {
    CityWorld w;
    AddWreck(w);
    auto& display = w.world->Get<DisplaySettings>();
    // Has to be 1 before the load, or the 0 afterwards would prove nothing. No step follows the
    // load: loading alone makes the change.
    EXPECT_EQ(display.vSyncCount, 1);
    w.Load(CityWorld::Scene(Street()));
    EXPECT_EQ(display.vSyncCount, 0);
}

}  // namespace
