// The bot against the scene it plays: what it holds of a scene goes with every load of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/setup/Setup.h"
#include "engine/ui/Image.h"
#include "game/GameClasses.h"

namespace {

constexpr float kFrame = 1.0f / 30;

// A robot, the camera behind it, a bus stop (which counts nothing) near ahead and a crate beyond:
// the bot walks to the crate.
constexpr const char* kYard = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
    {"name": "robot", "tag": "Player", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -8]},
    {"name": "Bus Stop", "position": [3, 0, 5],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [3.6, 2.7, 1.6], "center": [0, 1.35, 0]}},
                    {"type": "Busstop"}]},
    {"name": "Crate", "position": [0, 0, 10],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [1.2, 1.2, 1.2], "center": [0, 0.6, 0]}},
                    {"type": "Box", "fields": {"score": 2}}]}]})";

// Game mode 3's buildings level: the target line names the buildings. Nearest first: a house
// that has fallen (its walls let go as it sinks), a Building2 (shakes, never falls), a Building1
// (counted elsewhere), and beyond them the one house that counts.
constexpr const char* kHouses = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
    {"name": "robot", "tag": "Player", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -8]},
    {"name": "Canvas", "children": [{"name": "Targets", "children": [
        {"name": "TargetText", "components": [{"type": "Text", "fields": {"text": "Destroy 6 Buildings"}}]},
        {"name": "TotalKill", "components": [{"type": "Text", "fields": {"text": "/6"}}]}]}]},
    {"name": "Fallen House", "position": [0, 5, 12],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "enabled": false, "fields": {"size": [8, 10, 8]}},
                    {"type": "Building", "fields": {"AttackingHit": 5}}]},
    {"name": "Shaking House", "position": [-14, 5, 16],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [8, 10, 8]}},
                    {"type": "Building2"}]},
    {"name": "Beacon House", "position": [14, 5, 16],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [8, 10, 8]}},
                    {"type": "Building1"}]},
    {"name": "Standing House", "position": [0, 5, 40],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [8, 10, 8]}},
                    {"type": "Building"}]}]})";

// Where every touch counts: a crate near ahead and a plant of a street row a little farther on,
// where the next plant stands a step beyond; the bot goes for the row.
constexpr const char* kRowAhead = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
    {"name": "robot", "tag": "Player", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -8]},
    {"name": "Crate", "position": [-2, 0, 6],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [1.2, 1.2, 1.2], "center": [0, 0.6, 0]}},
                    {"type": "Box", "fields": {"score": 2}}]},
    {"name": "Corn", "position": [2, 0, 9],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [0.4, 1.9, 0.4], "center": [0, 0.95, 0]}},
                    {"type": "corn", "fields": {"score": 1}}]}]})";

// Game mode 3's cars level: a car near ahead and another farther on.
constexpr const char* kCars = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
    {"name": "robot", "tag": "Player", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -8]},
    {"name": "Canvas", "children": [{"name": "Targets", "children": [
        {"name": "TargetText", "components": [{"type": "Text", "fields": {"text": "Destroy 4 Cars"}}]},
        {"name": "TotalKill", "components": [{"type": "Text", "fields": {"text": "/4"}}]}]}]},
    {"name": "Near Car", "position": [0, 0, 8],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4.4], "center": [0, 0.75, 0]}},
                    {"type": "Cars"}]},
    {"name": "Far Car", "position": [3, 0, 30],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4.4], "center": [0, 0.75, 0]}},
                    {"type": "Cars"}]}]})";

// Game mode 3's cars level on a street: a car nearer but driving away down its lane, and a car
// standing farther on.
constexpr const char* kCarDrivingAway = R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
    {"name": "robot", "tag": "Player", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -8]},
    {"name": "Canvas", "children": [{"name": "Targets", "children": [
        {"name": "TargetText", "components": [{"type": "Text", "fields": {"text": "Destroy 4 Cars"}}]},
        {"name": "TotalKill", "components": [{"type": "Text", "fields": {"text": "/4"}}]}]}]},
    {"name": "Lane", "components": [{"type": "TrafficLane",
     "fields": {"points": [[0, 0.2, 12], [0, 0.2, 300]], "loop": false, "speedLimit": 12}}]},
    {"name": "Driving Car", "position": [0, 0.2, 12],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4.4], "center": [0, 0.75, 0]}},
                    {"type": "Cars"},
                    {"type": "TrafficCar", "fields": {"lane": "Lane", "speed": 10, "acceleration": 50}}]},
    {"name": "Standing Car", "position": [6, 0, 40],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [2, 1.5, 4.4], "center": [0, 0.75, 0]}},
                    {"type": "Cars"}]}]})";

// Under fire from a policeman at `police`, with the health bar falling: in game mode 3's
// buildings level (`counted`: the target line names them) a house to strike, else a crate to run
// into, where every touch counts.
std::string UnderFire(bool counted, const char* police) {
    std::string targets = counted ? R"(,
        {"name": "Targets", "children": [
            {"name": "TargetText", "components": [{"type": "Text", "fields": {"text": "Destroy 6 Buildings"}}]},
            {"name": "TotalKill", "components": [{"type": "Text", "fields": {"text": "/6"}}]}]})"
                                  : "";
    return std::string(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
    {"name": "robot", "tag": "Player", "position": [0, 1, 0],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [1, 2, 1]}}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -8]},
    {"name": "Canvas", "children": [
        {"name": "ScoreBar", "children": [{"name": "Health", "children": [
            {"name": "Fill", "components": [{"type": "Image"}]}]}]})") +
           targets + R"(]},
    {"name": "Crate", "position": [0, 0, 10],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [1.2, 1.2, 1.2], "center": [0, 0.6, 0]}},
                    {"type": "Box", "fields": {"score": 2}}]},
    {"name": "Standing House", "position": [0, 5, 40],
     "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                    {"type": "BoxCollider", "fields": {"size": [8, 10, 8]}},
                    {"type": "Building"}]},
    {"name": "Policeman", "tag": "PoliceMan", "position": )" +
           police + R"(,
     "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 1], "center": [0, 1, 0]}}]}]})";
}

class Yard {
public:
    explicit Yard(const std::string& scene = kYard) {
        auto registry = std::make_shared<engine::ClassRegistry>();
        engine::RegisterEngineClasses(*registry);
        game::RegisterGameClasses(*registry);
        log.SetEchoLevel(engine::LogLevel::Error);
        engine::WorldSettings settings;
        settings.assetsDir = MECHTOWN_ASSETS_DIR;
        world = std::make_unique<engine::World>(registry, log, settings);
        engine::InstallEngine(*world, engine::EngineOptions{});
        world->Get<engine::SceneManager>().AddSource("yard", scene);
        world->Get<engine::SceneManager>().LoadNow("yard");
    }
    void Play(app::Autoplay& bot, int frames) {
        for (int i = 0; i < frames; ++i) {
            bot.BeforeFrame();
            world->Step(kFrame);
        }
    }

    engine::Log log;
    std::unique_ptr<engine::World> world;
};

TEST(Autoplay, GoesForWhatCountsPastTheNearerThingThatCountsNothing) {
    Yard yard;
    app::Autoplay bot(*yard.world, /*keepPlaying=*/false);
    yard.Play(bot, 3);
    EXPECT_NE(bot.Status().find("walking to Crate"), std::string::npos) << bot.Status();
    EXPECT_EQ(bot.Status().find("Bus Stop"), std::string::npos) << bot.Status();
}

TEST(Autoplay, AReloadOfTheSameSceneIsANewSceneToIt) {
    Yard yard;
    app::Autoplay bot(*yard.world, /*keepPlaying=*/false);
    yard.Play(bot, 3);
    ASSERT_NE(bot.Status().find("walking to Crate"), std::string::npos) << bot.Status();
    // The same scene again, by its name (as "Try again" reloads the level): the old crate is
    // gone; the bot drops it and all it saw, and looks at once, so it walks to the new one (a
    // handle to the old one reads as missing, and Status would not name it).
    yard.world->Get<engine::SceneManager>().LoadNow("yard");
    EXPECT_NO_THROW(yard.Play(bot, 1));
    EXPECT_NE(bot.Status().find("walking to Crate"), std::string::npos) << bot.Status();
    EXPECT_EQ(bot.faults(), 0);
}

TEST(Autoplay, AFaultOfItsStepIsLoggedOnceAndCountedAfter) {
    Yard yard;
    app::Autoplay bot(*yard.world, /*keepPlaying=*/false);
    yard.Play(bot, 3);
    for (int i = 0; i < 3; ++i)
        bot.Recover("missing reference to a GameObject");
    EXPECT_EQ(bot.faults(), 3);
    // The first in full with what the bot was doing, the second as a count; the third is quiet.
    auto lines = yard.log.Find("a step failed", engine::LogLevel::Warning);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("walking to Crate"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("seen 2 times"), std::string::npos) << lines[1];
    // It plans again: the next look takes the crate up anew.
    yard.Play(bot, 10);
    EXPECT_NE(bot.Status().find("walking to Crate"), std::string::npos) << bot.Status();
}

TEST(Autoplay, StrikesOnlyAStandingHouseOfTheCountedKind) {
    Yard yard(kHouses);
    app::Autoplay bot(*yard.world, /*keepPlaying=*/false);
    yard.Play(bot, 45);  // past its first read of the screen
    EXPECT_NE(bot.Status().find("walking to Standing House"), std::string::npos) << bot.Status();
}

TEST(Autoplay, KeepsToTheStreetRowsWhereEveryTouchCounts) {
    Yard yard(kRowAhead);
    app::Autoplay bot(*yard.world, /*keepPlaying=*/false);
    yard.Play(bot, 3);
    EXPECT_NE(bot.Status().find("walking to Corn"), std::string::npos) << bot.Status();
}

// A car struck by the fists is hidden (its wreck takes its place), not destroyed: the bot takes
// it as done at once and goes on to the next car, not to where the wrecked one stood.
TEST(Autoplay, GoesOnFromAWreckedCar) {
    Yard yard(kCars);
    app::Autoplay bot(*yard.world, /*keepPlaying=*/false);
    yard.Play(bot, 45);  // past its first read of the screen
    ASSERT_NE(bot.Status().find("walking to Near Car"), std::string::npos) << bot.Status();
    yard.world->Find("Near Car")->SetActive(false);
    yard.Play(bot, 1);
    EXPECT_EQ(bot.Status().find("Near Car"), std::string::npos) << bot.Status();
    yard.Play(bot, 10);
    EXPECT_NE(bot.Status().find("walking to Far Car"), std::string::npos) << bot.Status();
}

// A car the fists do not reach (here the robot cannot step up to it) is left after a few blows
// for the next, long before the bot would give up on a target it does not close in on.
TEST(Autoplay, LeavesACarItsPunchesDoNotReach) {
    std::string scene = kCars;
    scene.replace(scene.find("[0, 0, 8]"), 9, "[0, 0, 5]");  // the near car within the punch
    Yard yard(scene);
    app::Autoplay bot(*yard.world, /*keepPlaying=*/false);
    yard.Play(bot, 45);
    ASSERT_NE(bot.Status().find("walking to Near Car"), std::string::npos) << bot.Status();
    yard.Play(bot, 8 * 30);
    EXPECT_NE(bot.Status().find("walking to Far Car"), std::string::npos) << bot.Status();
}

// A car driving away outruns the walking robot: a standing car farther off is the one to go for.
TEST(Autoplay, LeavesACarDrivingAwayForOneThatStands) {
    Yard yard(kCarDrivingAway);
    for (int i = 0; i < 30; ++i)  // the car is on its way before the bot first looks
        yard.world->Step(kFrame);
    const float along = yard.world->Find("Driving Car")->transform().position().z;
    ASSERT_GT(along, 15) << "the car should be driving down its lane";
    ASSERT_LT(along, 40) << "the driving car should still be the nearer";
    app::Autoplay bot(*yard.world, /*keepPlaying=*/false);
    yard.Play(bot, 3);
    EXPECT_NE(bot.Status().find("walking to Standing Car"), std::string::npos) << bot.Status();
}

// Game mode 3 counts its one kind and nothing heals the robot: with a house in hand only an
// enemy next to it is fought, where an enemy that hurts from farther off is fought in the modes
// where every touch counts.
TEST(Autoplay, FightsWhatHurtsOnlyAtCloseQuartersWhileAHouseWaits) {
    struct Case {
        bool counted;
        const char* police;
        const char* expected;
    };
    const Case cases[] = {
        {true, "[6, 0, 20]", "walking to Standing House"},
        {true, "[2, 0, 6]", "fighting Policeman"},
        {false, "[6, 0, 20]", "fighting Policeman"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.counted ? "buildings level" : "every touch counts") +
                     ", policeman at " + c.police);
        Yard yard(UnderFire(c.counted, c.police));
        app::Autoplay bot(*yard.world, /*keepPlaying=*/false);
        yard.Play(bot, 45);  // past its first read of the screen
        auto& fill = yard.world->Find("Canvas/ScoreBar/Health/Fill")->Require<engine::Image>();
        for (int i = 0; i < 30; ++i) {
            fill.SetFillAmount(fill.fillAmount() - 0.005f);
            yard.Play(bot, 1);
        }
        EXPECT_NE(bot.Status().find(c.expected), std::string::npos) << bot.Status();
    }
}

// A long level gives up on thousands of things one after another: what is held back at a time
// stays a handful, not one entry per thing ever given up.
TEST(HoldBacks, KeepOnlyWhatIsStillHeldBack) {
    Yard yard;
    app::HoldBacks held;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject& thing = yard.world->CreateObject("Thing " + std::to_string(i));
        held.Hold(thing, i + 2.5, i);  // each held for 2.5 s, one a second
        EXPECT_TRUE(held.Held(thing, i + 2.4));
        EXPECT_FALSE(held.Held(thing, i + 2.5));
    }
    EXPECT_EQ(held.size(), 3u);  // things 197 to 199
    // A destroyed thing holds nothing back (its place may be a new object's) and is dropped.
    engine::GameObject& crate = *yard.world->Find("Crate");
    held.Hold(crate, 1000, 200);
    yard.world->Destroy(crate);
    yard.world->Step(kFrame);
    engine::GameObject& bus = *yard.world->Find("Bus Stop");
    held.Hold(bus, 1000, 200);
    EXPECT_TRUE(held.Held(bus, 300));
    EXPECT_EQ(held.size(), 3u);  // things 198 and 199, and the bus stop
}

}  // namespace
