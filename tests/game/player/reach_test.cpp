#include <gtest/gtest.h>

#include <string>

#include "PlayerScene.h"
#include "engine/core/Math.h"
#include "game/player/UIControlsHandler.h"

using namespace engine;
using robot_testing::RobotWorld;

namespace {

std::string Num(float v) {
    return std::to_string(v);
}

// The walking robot at the origin turned `yaw` degrees, its reach patch centred 3 ahead and 3
// up, its pick-up button shown, and a 1 x 1 x 1 car (layer 9) whose centre is `right` and
// `ahead` of the robot in its own axes, 0.5 above the floor.
std::string ReachScene(float yaw, float right, float ahead) {
    const float r = glm::radians(yaw);
    const Vec3 forward(std::sin(r), 0, std::cos(r));
    const Vec3 side(std::cos(r), 0, -std::sin(r));
    const Vec3 car = side * right + forward * ahead + Vec3(0, 0.5f, 0);
    std::string buttons;
    for (const char* b : {"TransformBtn", "KickBtn", "JumpBtn", "MoveJoystick", "AimJoystick",
                          "CarPickBtn", "CarThrowBtn", "Gunbtn"})
        buttons += std::string(R"({"name": ")") + b + R"("},)";
    return R"({"objects": [)" + buttons + R"(
      {"name": "Main Camera", "tag": "MainCamera"},
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
      {"name": "Controls", "components": [{"type": "WeaponController"}]},
      {"name": "Robot", "layer": 8, "rotation": [0, )" +
           Num(yaw) + R"(, 0], "components": [
        {"type": "Rigidbody", "fields": {"mass": 100}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2, "center": [0, 1, 0]}},
        {"type": "Animator", "fields": {"controller": "Robot"}},
        {"type": "MyThirdPersonCharacter", "fields": {"GroundLayer": 1, "m_GroundCheckDistance": 0.3}},
        {"type": "MyThirdPersonUserControl", "fields": {"WC": "Controls"}},
        {"type": "UIControlsHandler", "fields": {"Anim": "Robot", "Character": "Robot", "CharacterInput": "Robot",
          "TransformBtn": "TransformBtn", "KickBtn": "KickBtn", "JumpBtn": "JumpBtn", "MoveJoystick": "MoveJoystick",
          "AimJoystick": "AimJoystick", "CarPickBtn": "CarPickBtn", "CarThrowBtn": "CarThrowBtn", "Gunbtn": "Gunbtn",
          "EnableCarCheck": true, "CarLayer": 512, "offsetForPickup": [0, 3, 3]}}]},
      {"name": "Car", "tag": "TrafficCar", "layer": 9, "position": [)" +
           Num(car.x) + ", " + Num(car.y) + ", " + Num(car.z) + R"(], "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}},
        {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}]})";
}

bool PickUpShown(float yaw, float right, float ahead) {
    RobotWorld w;
    w.AddAnimator("Robot", robot_testing::kRobotAnimator);
    w.LoadLevel(ReachScene(yaw, right, ahead));
    w.Step(3);
    return w.Find("CarPickBtn").activeSelf();
}

// The patch reaches 1 either way of its centre (3 ahead), across and along: a car smaller than
// that beside the centre or nearer the feet still counts, one just past its edge does not.
TEST(CarReach, ThePickUpButtonShowsForACarAnywhereUnderTheHandsPatch) {
    struct Case {
        const char* where;
        float yaw, right, ahead;
        bool shown;
    } cases[] = {
        {"straight ahead under the centre", 0, 0, 3, true},
        {"beside the centre, to the right", 0, 0.9f, 3, true},
        {"beside the centre, to the left", 0, -0.9f, 3, true},
        {"nearer the feet than the centre", 0, 0, 2.1f, true},
        {"at the far corner", 0, -0.9f, 3.9f, true},
        {"too far to the side", 0, 2.2f, 3, false},
        {"too far ahead", 0, 0, 5.2f, false},
        {"behind the robot", 0, 0, -3, false},
        {"beside the centre of a robot turned round", 90, 0.9f, 2.1f, true},
        {"past the side of a robot turned round", 90, 2.2f, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickUpShown(c.yaw, c.right, c.ahead), c.shown) << c.where;
}

}  // namespace
