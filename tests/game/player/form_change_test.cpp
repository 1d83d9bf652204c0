// The form change: on a small world of the five forms, the sequence with its camera and panels,
// the requests it refuses and its sound; in the shipped level, the next form stands level on the
// heading of the last one, at rest, and the follow camera stays above it, however the last form
// lay.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/packages/FollowCamera.h"
#include "engine/packages/Minimap.h"
#include "engine/packages/VehicleController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleBurst.h"
#include "engine/ui/Button.h"
#include "game/player/RO888RoboTransformControler.h"
#include "game/state/Globalscript.h"

#include "FormsWorld.h"
#include "ShippedLevel.h"

namespace {

using engine::Vec3;

// The level with robot `robot` selected (robot n starts as form n), played.
class Level : public game_testing::ShippedLevel {
public:
    explicit Level(int robot) : ShippedLevel({.robot = robot, .play = true}) { Run(0.5); }
    engine::Transform& Form(const std::string& name) { return world->Find(name)->transform(); }
    game::RO888RoboTransformControler& Controller() {
        return *world->FindWithTag("controls")->GetComponent<game::RO888RoboTransformControler>();
    }
    Vec3 CameraAt() { return world->FindWithTag("MainCamera")->transform().position(); }
};

TEST(LevelFormChange, TheNextFormStandsLevelOnTheLastOnesHeadingAtRestWithTheCameraAbove) {
    struct Case {
        const char* what;
        int robot;         // the form played first
        const char* from;  // its name
        Vec3 lying;        // how it lies when the change is asked for, degrees
        const char* to;
    };
    const Case cases[] = {
        {"car on its roof to robot", 1, "car", {0, 90, 180}, "robot"},
        {"car on its side to plane", 1, "car", {0, 90, 90}, "plane"},
        {"robot to car", 0, "robot", {0, 90, 0}, "car"},
        {"helicopter nose up to robot", 3, "helicopter", {-80, 90, 0}, "robot"},
    };
    for (const Case& c : cases) {
        Level level(c.robot);
        engine::Transform& from = level.Form(c.from);
        from.SetEulerAngles(c.lying);
        from.gameObject().GetComponent<engine::Rigidbody>()->SetAngularVelocity(Vec3(0, 0, 5));
        level.Controller().start_transformationto_Obj(c.to);
        level.Run(4);
        ASSERT_EQ(level.Controller().current_obj->name(), c.to) << c.what;
        engine::Transform& to = level.Form(c.to);
        const Vec3 up = to.rotation() * engine::kUp;
        EXPECT_GT(up.y, 0.99f) << c.what;
        EXPECT_NEAR(engine::FlatHeading(to.rotation()).value_or(-1), 90, 2) << c.what;
        EXPECT_GT(level.CameraAt().y, to.position().y + 2) << c.what;
    }
}

// Each ring of light around the changing robot throws its sparks when it comes on, on the
// second change as on the first, around the robot's place.
TEST(LevelFormChange, EveryChangeThrowsSparksAroundTheRobot) {
    Level level(0);
    engine::World& world = *level.world;
    const Vec3 start = level.Form("robot").position();
    for (const char* to : {"car", "bike"}) {
        SCOPED_TRACE(to);
        level.Controller().start_transformationto_Obj(to);
        level.Run(0.5);
        auto sparks = [&] {
            std::size_t n = 0;
            for (const char* ring : {"Transform Effects/Effect 0", "Transform Effects/Effect 1",
                                     "Transform Effects/Effect 2"}) {
                auto* burst = world.Find(std::string(ring) + "/Burst");
                if (!burst || !burst->activeInHierarchy()) continue;
                for (const engine::Particle& p :
                     burst->GetComponent<engine::ParticleBurst>()->particles()) {
                    n += glm::distance(Vec3(p.position.x, 0, p.position.z),
                                       Vec3(start.x, 0, start.z)) < 30;
                }
            }
            return n;
        };
        std::size_t most = 0;  // the sparks come with the rings, a second or two in
        for (int frame = 0; frame < 125 && most <= 100; ++frame) {
            level.Run(0.02);
            most = std::max(most, sparks());
        }
        EXPECT_GT(most, 100u);
        level.Run(4);
        ASSERT_EQ(level.Controller().current_obj->name(), to);
    }
}

}  // namespace

namespace {

using namespace engine;
using forms_testing::FormsWorld;

struct FormCase {
    const char* request;
    const char* object;
    float rise;  // units above the robot's place
    float distance, height;
    const char* panel;  // switched on at the end, or null
};

TEST(FormChange, EachFormFromTheRobotAfterTwoAndAHalfSecondsAndBackToTheRobot) {
    const FormCase cases[] = {
        {"car", "car", 0, 15.8f, 7.58f, "VehiclePanel"},
        {"leopard", "car", 0, 15.8f, 7.58f, "VehiclePanel"},
        {"bike", "bike", 0, 9, 4, "BikePanel"},
        {"helicopter", "helicopter", 24, 44, 10, nullptr},
        {"plane", "plane", 34, 15, 5, nullptr},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.request);
        FormsWorld w;
        w.Find("robot").transform().SetPosition(Vec3(5, 1, 3));
        w.Step();
        const Vec3 start = w.Find("robot").transform().position();
        w.controller().start_transformationto_Obj(c.request);
        EXPECT_TRUE(w.active().empty());
        EXPECT_TRUE(w.Find("Animrobot").activeSelf());
        EXPECT_EQ(w.camera().target.TryGet(), &w.Find("Transforming").transform());
        EXPECT_FLOAT_EQ(w.camera().distance, 13);
        w.Run(1.5);
        EXPECT_TRUE(w.Find("Fx1").activeSelf());
        EXPECT_NEAR(w.Find("Fx2").transform().position().y, start.y + 8, 1e-3);
        w.Run(0.9);
        EXPECT_TRUE(w.active().empty());
        w.Run(0.2);
        EXPECT_EQ(w.active(), std::vector<std::string>{c.object});
        EXPECT_FALSE(w.Find("Animrobot").activeSelf());
        EXPECT_FALSE(w.Find("Fx1").activeSelf());
        EXPECT_EQ(w.camera().target.TryGet(), &w.Find(c.object).transform());
        EXPECT_FLOAT_EQ(w.camera().distance, c.distance);
        EXPECT_FLOAT_EQ(w.camera().height, c.height);
        EXPECT_EQ(w.Get<Minimap>("Map").player.TryGet(), &w.Find(c.object).transform());
        if (c.panel) {
            EXPECT_TRUE(w.Find(c.panel).activeSelf());
        }
        if (std::string(c.object) == "bike") {
            EXPECT_TRUE(w.Get<VehicleController>("bike").canDrive);
            EXPECT_FALSE(w.Find("Joystick2").activeSelf());
        }
        if (c.rise > 0) {
            EXPECT_TRUE(w.Find("Joystick").activeSelf());
            EXPECT_LT(w.Find(c.object).transform().position().y, start.y + c.rise);  // falls
            EXPECT_GT(w.Find(c.object).transform().position().y, start.y + c.rise - 3);
        }

        // Back to the walking robot, where the form stands now.
        const Vec3 there = w.Find(c.object).transform().position();
        w.controller().start_transformationto_Obj("robot");
        EXPECT_EQ(w.live(), c.object);
        w.Run(3.4);
        EXPECT_EQ(w.active(), std::vector<std::string>{c.object});
        w.Run(0.2);
        EXPECT_EQ(w.active(), std::vector<std::string>{"robot"});
        EXPECT_NEAR(w.Find("robot").transform().position().x, there.x, 0.05);
        EXPECT_FLOAT_EQ(w.camera().distance, 44);
        EXPECT_EQ(w.camera().target.TryGet(), &w.Find("robot/Head").transform());
        EXPECT_TRUE(w.Find("Joystick").activeSelf());
    }
}

TEST(FormChange, RequestsWhileChangingAndForTheLiveFormChangeNothing) {
    FormsWorld w;
    w.controller().start_transformationto_Obj("robot");
    w.Step();
    EXPECT_EQ(w.active(), std::vector<std::string>{"robot"});
    w.controller().start_transformationto_Obj("car");
    w.Run(1);
    // The car is already named live: the request is a form-to-form one, refused while changing.
    w.controller().start_transformationto_Obj("plane");
    EXPECT_TRUE(w.log.Contains("nextplanecurrcar"));
    EXPECT_TRUE(w.log.Contains("a transformation is running"));
    w.Run(5);
    EXPECT_EQ(w.active(), std::vector<std::string>{"car"});
    w.controller().start_transformationto_Obj("car");
    w.Run(4);
    EXPECT_EQ(w.active(), std::vector<std::string>{"car"});
    EXPECT_FALSE(w.controller().transforming());
}

TEST(FormChange, TheTransformationSoundIsScheduledAtTwoFiveAndSixSeconds) {
    FormsWorld w;
    w.controller().start_transformationto_Obj("bike");
    EXPECT_TRUE(w.controller().IsInvoking("playtransformsound"));
    w.Run(6.1);
    EXPECT_FALSE(w.controller().IsInvoking("playtransformsound"));
    EXPECT_FALSE(w.log.Contains("playtransformsound"));  // the name is found, no "no such" line
}

}  // namespace
