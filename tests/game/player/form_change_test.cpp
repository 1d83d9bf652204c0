// Changing form in the shipped level: the next form stands level on the heading of the last one,
// at rest, and the follow camera stays above it, however the last form lay.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/packages/FollowCamera.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "game/player/RO888RoboTransformControler.h"
#include "game/state/Globalscript.h"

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

}  // namespace
