// The shipped level played as a player sees it from the follow camera: a helicopter landed in
// full flight comes to rest level on its skids with the camera outside it, the camera stays out
// of everything the city draws while the car drives through the street rows and the helicopter
// flies into the buildings, and the walking robot's kick swings its leg out beside the body,
// where a camera behind the robot sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/state/Globalscript.h"

#include "ShippedLevel.h"

using namespace engine;

namespace {

using Level = game_testing::PlayedLevel;

// Degrees between the object's up and the sky.
float Tilt(const Transform& t) {
    const float cosine = glm::dot(t.rotation() * kUp, kUp);
    return glm::degrees(std::acos(std::clamp(cosine, -1.0f, 1.0f)));
}

TEST(LandedHelicopter, RestsLevelOnItsSkidsWithTheCameraOutsideAfterLandingAtSpeed) {
    struct Case {
        const char* where;
        float turn;           // share of the turn stick held in flight
        double flownSeconds;  // at full speed before the land button
    };
    const Case cases[] = {
        {"in the open street", 0.3f, 1},
        {"against the wall at the map's edge", 0.6f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Level level;
        level.Click("Canvas/Controls/Robot Buttons/Forms/Heli");
        level.Run(3.6);
        GameObject& heli = level.Find("helicopter");
        ASSERT_TRUE(heli.activeSelf());
        level.Click("Canvas/Controls/Robot Buttons/Ground/TakeOff");
        // The land button pressed with the stick still held: it comes down moving and turning.
        level.input().SetVirtualAxis("Vertical", 1);
        level.input().SetVirtualAxis("Horizontal", c.turn);
        level.Run(c.flownSeconds);
        level.Click("Canvas/Controls/Robot Buttons/Form Controls/Flight/Land");
        level.Run(0.5);
        level.input().SetVirtualAxis("Vertical", 0);
        level.input().SetVirtualAxis("Horizontal", 0);
        level.Run(6);

        const Transform& at = heli.transform();
        EXPECT_LT(Tilt(at), 3) << "upright";
        EXPECT_NEAR(at.position().y, 0, 0.6f) << "its skids on the street";
        const Vec3 camera = level.Find("Main Camera").transform().position();
        const Vec3 local = glm::inverse(at.rotation()) * (camera - at.position());
        const bool inside = std::abs(local.x) < 1.7f + 0.5f && local.y > -0.5f &&
                            local.y < 4 + 0.5f && std::abs(local.z) < 4.5f + 0.5f;
        EXPECT_FALSE(inside) << "camera at " << local.x << ", " << local.y << ", " << local.z
                             << " in the helicopter's own axes";
        EXPECT_GT(glm::distance(camera, at.position()), 20) << "seen from well outside";
        EXPECT_GT(camera.y, at.position().y + 4) << "looking down on it";
    }
}

// The drawn part (of the scene's renderers outside `own`) whose box holds `p`; empty: none.
std::string DrawnAround(const std::vector<MeshRenderer*>& drawn, const Vec3& p,
                        const Transform& own) {
    for (const MeshRenderer* r : drawn) {
        const Transform& t = r->transform();
        if (!r->enabled() || !r->gameObject().activeInHierarchy() || t.IsChildOf(own)) continue;
        const Vec3 half = glm::abs(t.lossyScale()) * 0.5f;
        if (glm::distance(t.position(), p) > glm::length(half)) continue;
        const Vec3 local = glm::inverse(t.localToWorld()) * glm::vec4(p, 1);
        if (std::abs(local.x) < 0.5f && std::abs(local.y) < 0.5f && std::abs(local.z) < 0.5f)
            return t.parent() ? t.parent()->gameObject().name() + "/" + r->gameObject().name()
                              : r->gameObject().name();
    }
    return "";
}

TEST(PlayedCamera, StaysOutOfWhatTheCityDrawsWhileFormsDriveAndFlyIntoIt) {
    struct Case {
        const char* what;
        const char* form;  // its button
        const char* path;  // its object
        float turn;        // share of the turn stick held
        int frames;        // of 0.02 s, driving or flying
    };
    const Case cases[] = {
        // Along the street and across the corn row down its middle, into the props beyond.
        {"the car through the street rows", "Car", "car", -0.5f, 200},
        // Sinking onto the street, past the roofs of the blocks on either side.
        {"the helicopter past the roofs on its right", "Heli", "helicopter", 0.5f, 100},
        {"the helicopter past the roofs on its left", "Heli", "helicopter", -0.5f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level level;
        level.Click(std::string("Canvas/Controls/Robot Buttons/Forms/") + c.form);
        level.Run(3.6);
        if (std::string(c.form) == "Heli") {
            level.Click("Canvas/Controls/Robot Buttons/Ground/TakeOff");
            level.input().SetVirtualButton("Down", true);  // sinks onto the street as it flies
        }
        const Transform& form = level.Find(c.path).transform();
        // What is drawn near the run: the form covers less than 80 units of the city in it.
        std::vector<MeshRenderer*> drawn;
        level.world->scene().ForEachObject([&](GameObject& o) {
            auto* r = o.GetComponent<MeshRenderer>();
            if (r && glm::distance(o.transform().position(), form.position()) < 150)
                drawn.push_back(r);
        });
        const Transform& camera = level.Find("Main Camera").transform();
        level.input().SetVirtualAxis("Vertical", 1);
        level.input().SetVirtualAxis("Horizontal", c.turn);
        int inside = 0;
        std::string first;
        for (int frame = 0; frame < c.frames; ++frame) {
            level.world->RunFrames(1, 0.02f);
            const std::string around = DrawnAround(drawn, camera.position(), form);
            if (around.empty()) continue;
            if (first.empty()) first = around + " at frame " + std::to_string(frame);
            ++inside;
        }
        EXPECT_EQ(inside, 0) << "frames with the camera inside a drawn part, first " << first;
        EXPECT_GT(glm::distance(camera.position(), form.position()), 10) << "still well outside";
    }
}

TEST(RobotKick, TheKickingLegSwingsOutBesideTheBodyWhereACameraBehindSeesIt) {
    Level level;
    GameObject& robot = level.Find("robot");
    Animator& animator = robot.Require<Animator>();
    level.Run(0.5);
    const auto ownAxes = [&](HumanBone bone) {
        const Transform& root = robot.transform();
        return glm::inverse(root.rotation()) *
               (animator.GetBoneTransform(bone)->position() - root.position());
    };
    const Vec3 headStanding = ownAxes(HumanBone::Head);
    level.input().SetVirtualButton("kick", true);  // the K key
    level.world->RunFrames(2, 0.02f);
    level.input().SetVirtualButton("kick", false);
    for (int i = 0; i < 15 && !animator.IsInState("KB_p_MidKickFront_R"); ++i)
        level.world->RunFrames(1, 0.02f);
    ASSERT_TRUE(animator.IsInState("KB_p_MidKickFront_R"));
    float footOut = 0;   // furthest the right foot reaches out to the robot's right
    float footHigh = 0;  // and up
    float headMoved = 0;
    while (animator.IsInState("KB_p_MidKickFront_R") && animator.GetNormalizedTime() < 0.7f) {
        level.world->RunFrames(1, 0.02f);
        const Vec3 foot = ownAxes(HumanBone::RightFoot);
        footOut = std::max(footOut, foot.x);
        footHigh = std::max(footHigh, foot.y);
        headMoved = std::max(headMoved, glm::distance(ownAxes(HumanBone::Head), headStanding));
    }
    // The torso is 2 m wide and the guarded arms reach about as far: from behind, a foot within
    // that is hidden by the back.
    EXPECT_GT(footOut, 1.8f) << "the foot comes out beside the body";
    EXPECT_GT(footHigh, 2.5f) << "at hip height";
    EXPECT_GT(headMoved, 1.0f) << "the body leans away from the kick";
}

}  // namespace

namespace {

// The robot stood beside a parked car with the car under its reach, picks it up with the
// on-screen button and holds it: it stays on its feet, the car over its head, until the throw.
TEST(PickUpInTheLevel, TheRobotStaysOnTheStreetWhileItHoldsAParkedCar) {
    game_testing::ShippedLevel level({.mood = 2, .play = true});
    GameObject& robot = level.Find("robot");
    GameObject& car = level.Find("Traffic/Cars/Parked 2");
    // The reach looks 1.2 right of the robot and 2.2 ahead; the robot faces +x.
    const Vec3 carAt = car.transform().position();
    const Vec3 stand{carAt.x - 2.2f, robot.transform().position().y, carAt.z + 1.2f};
    robot.Require<Rigidbody>().MovePosition(stand);
    robot.transform().SetPosition(stand);
    robot.transform().SetEulerAngles({0, 90, 0});
    level.Run(1.0);
    const std::string pick = "Canvas/Controls/Robot Buttons/Attack/robot/CarPick";
    ASSERT_TRUE(level.Shown(pick)) << "PICK UP beside the car";
    const float ground = robot.transform().position().y;
    level.Click(pick);
    float highest = ground;
    for (int frame = 0; frame < 150; ++frame) {
        level.world->RunFrames(1, 0.02f);
        highest = std::max(highest, robot.transform().position().y);
    }
    EXPECT_TRUE(car.transform().IsChildOf(robot.transform())) << "the car is in the hand";
    EXPECT_LT(highest - ground, 1.0f) << "the robot rose while holding the car";
    EXPECT_GT(car.transform().position().y, ground + 3) << "the car is held up";
    // Thrown, it flies off and collides again; the robot stays where it stood.
    const Vec3 heldAt = car.transform().position();
    level.Click("Canvas/Controls/Robot Buttons/Attack/robot/CarThrow");
    for (int frame = 0; frame < 100; ++frame) {
        level.world->RunFrames(1, 0.02f);
        highest = std::max(highest, robot.transform().position().y);
    }
    EXPECT_EQ(car.transform().parent(), nullptr) << "the car has left the hand";
    EXPECT_GT(glm::distance(car.transform().position(), heldAt), 5) << "and flew off";
    EXPECT_LT(highest - ground, 1.0f) << "the robot rose at the throw";
}

}  // namespace
