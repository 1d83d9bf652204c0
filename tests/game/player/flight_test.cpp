// Flight on a small world of the five forms: take-off and landing of the robot and the
// vehicles, the climb, the ceiling, and the dragon's flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/input/Input.h"
#include "engine/packages/FlightMovement.h"
#include "engine/packages/VehicleController.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/DragonController.h"
#include "game/player/Roboflycontroler.h"

#include "FormsWorld.h"

using namespace engine;
using forms_testing::FormsWorld;
using game::RO888RoboTransformControler;

namespace {

TEST(Flight, TakeOffAndLandingSwitchGravityButtonsCameraAndTheVehicle) {
    FormsWorld w;
    w.Become("car");
    Rigidbody& body = w.Get<Rigidbody>("car");
    auto& vehicle = w.Get<VehicleController>("car");
    w.controller().onflymode(true);
    EXPECT_TRUE(RO888RoboTransformControler::flymode);
    EXPECT_FALSE(body.useGravity());
    EXPECT_FALSE(w.Find("Ground buttons").activeSelf());
    EXPECT_TRUE(w.Find("Flight buttons").activeSelf());
    EXPECT_FALSE(w.Find("VehiclePanel").activeSelf());
    EXPECT_FALSE(vehicle.enabled());
    EXPECT_FLOAT_EQ(w.camera().distance, 27);
    EXPECT_FLOAT_EQ(w.camera().height, 6);
    w.controller().onflymode(false);
    EXPECT_TRUE(body.useGravity());
    EXPECT_TRUE(w.Find("VehiclePanel").activeSelf());
    EXPECT_FALSE(w.Find("Joystick").activeSelf());
    EXPECT_TRUE(vehicle.enabled());  // drives again after a flight
    EXPECT_FLOAT_EQ(w.camera().height, 7.56f);
    // The pending end of climb switches the joystick back on.
    w.Run(2.1);
    EXPECT_TRUE(w.Find("Joystick").activeSelf());
    vehicle.canDrive = false;
    vehicle.SetInput(1, 0, false);
    w.Run(2);
    EXPECT_GT(vehicle.forwardSpeed(), 3);
}

TEST(Flight, TheRobotClimbsForTwoSecondsThenOnlyDrifts) {
    FormsWorld w;
    const float y0 = w.Find("robot").transform().position().y;
    w.controller().onflymode(true);
    EXPECT_TRUE(game::Roboflycontroler::car_trans_up_check);
    w.Run(1.0);
    const float y1 = w.Find("robot").transform().position().y;
    EXPECT_GT(y1, y0 + 5);
    w.Run(1.1);
    EXPECT_FALSE(game::Roboflycontroler::car_trans_up_check);
    EXPECT_TRUE(game::Roboflycontroler::car_trans_check);
    const float y2 = w.Find("robot").transform().position().y;
    w.Run(1);
    EXPECT_NEAR(w.Find("robot").transform().position().y, y2, 0.5);  // no gravity, no climb
    w.controller().onflymode(false);
    EXPECT_FALSE(game::Roboflycontroler::car_trans_check);
    w.Run(4);
    EXPECT_LT(w.Find("robot").transform().position().y, 2);  // landed with gravity
}

TEST(Flight, FlyersStayUnderTheCeilingAndAboveTheGround) {
    FormsWorld w;
    w.Become("helicopter");
    w.Run(3);  // falls to the ground first: a new form starts on the ground
    auto& flight = w.Get<FlightMovement>("helicopter");
    w.controller().onflymode(true);
    flight.SetInput(1, 0.3f, 1);
    float highest = 0;
    for (int i = 0; i < 400; ++i) {
        w.Step();
        highest = std::max(highest, w.Find("helicopter").transform().position().y);
    }
    EXPECT_GT(highest, 55);
    EXPECT_LE(highest, 60.3f);
    flight.SetInput(0, 0, -1);
    w.Run(8);
    const float y = w.Find("helicopter").transform().position().y;
    EXPECT_NEAR(y, flight.groundClearance, 0.3);
    // The plane never stops in the air.
    FormsWorld p;
    p.Become("plane");
    p.controller().onflymode(true);
    const Vec3 a = p.Find("plane").transform().position();
    p.Run(1);
    EXPECT_GT(glm::length(p.Find("plane").transform().position() - a), 0.3f * 30 * 0.8f);
}

TEST(Dragon, TakesOffClimbsUnderTheCeilingAndLandsWithItsHeightLockedAgain) {
    FormsWorld w;
    auto& dragon = w.Get<game::DragonController>("Dragon");
    Rigidbody& body = w.Get<Rigidbody>("Dragon");
    auto height = [&] { return w.Find("Dragon").transform().position().y; };
    auto press = [&](const char* button) {
        w.world->Get<Input>().SetVirtualButton(button, true);
        w.Step();
        w.world->Get<Input>().SetVirtualButton(button, false);
    };
    w.Run(0.5);
    EXPECT_TRUE(body.freezePosition().y);
    press("Jump");
    w.Run(0.2);
    EXPECT_GT(height(), 1);
    EXPECT_FALSE(body.freezePosition().y);
    w.Run(1.1);  // 1.2 s after the jump
    EXPECT_TRUE(dragon.inAir);
    EXPECT_FALSE(body.useGravity());
    w.world->Get<Input>().SetVirtualButton("Up", true);
    float highest = 0;
    for (int i = 0; i < 500; ++i) {
        w.Step();
        highest = std::max(highest, height());
    }
    w.world->Get<Input>().SetVirtualButton("Up", false);
    EXPECT_GT(highest, 30);     // it climbs
    EXPECT_LE(highest, 40.3f);  // and stops at the ceiling
    press("Jump");              // flying off: it falls
    w.Step();
    EXPECT_FALSE(dragon.inAir);
    EXPECT_TRUE(body.useGravity());
    w.Run(4);
    EXPECT_LT(height(), 0.5f);
    EXPECT_TRUE(body.freezePosition().y);  // held on the ground again
}

}  // namespace
