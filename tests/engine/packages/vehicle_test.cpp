// The vehicle controller on its own: a box on four (or two) raycast wheels on a flat floor,
// driven by named input or from code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PackagesWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSetup.h"
#include "engine/packages/VehicleController.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;
using packages_test::PackagesWorld;

namespace {

// A 2 x 1 x 4 car of 1000 kg standing on a 400 x 400 floor, facing +z, its four wheel models
// where the tyres meet their mounts (the first `steering` steer); `fields` are more of the
// controller's. `bike` gives two wheels in a line instead.
std::string CarScene(const std::string& fields, bool bike, int steering) {
    const std::string wheels =
        bike
            ? R"({"name": "W0", "position": [0, 0.5, 1.5]}, {"name": "W1", "position": [0, 0.5, -1.5]})"
            : R"({"name": "W0", "position": [-0.9, 0.5, 1.4]}, {"name": "W1", "position": [0.9, 0.5, 1.4]},
                  {"name": "W2", "position": [-0.9, 0.5, -1.4]}, {"name": "W3", "position": [0.9, 0.5, -1.4]})";
    const std::string list =
        bike ? R"(["Car/W0", "Car/W1"])" : R"(["Car/W0", "Car/W1", "Car/W2", "Car/W3"])";
    return R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
      {"name": "Car", "position": [0, 0.1, 0], "components": [
        {"type": "Rigidbody", "fields": {"mass": 1000, "angularDrag": 0.5}},
        {"type": "BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 1.2, 0]}},
        {"type": "VehicleController", "fields": {"wheels": )" +
           list + R"(, "steeringWheels": )" + std::to_string(steering) +
           R"(, "wheelRadius": 0.5, "maxSpeed": 12, "maxReverseSpeed": 4)" + fields + R"(}}],
       "children": [)" +
           wheels + "]}]}";
}

class Vehicle {
public:
    explicit Vehicle(const std::string& fields = "", bool bike = false, int steering = 2)
        : input(InstallInput(*w.t.world)) {
        w.Load(CarScene(fields, bike, steering));
        w.Run(1);  // settles on its springs
    }
    VehicleController& car() { return w.Get<VehicleController>("Car"); }
    Transform& body() { return w.Find("Car").transform(); }
    float Heading() { return body().eulerAngles().y; }

    PackagesWorld w;
    Input& input;
};

TEST(VehicleController, TheDriveSwitchChoosesThePlayersInputOrTheCodesAndButtonsAddToTheAxes) {
    const struct {
        const char* what;
        bool canDrive;
        float axis, steerAxis;
        const char* held;  // a button held down, or ""
        float throttle, steering;
    } cases[] = {
        {"the stick drives", true, 0.6f, -0.3f, "", 0.6f, -0.3f},
        {"accelerate adds to the stick, clamped", true, 0.6f, 0, "Gas", 1, 0},
        {"reverse takes from it", true, 0.6f, 0, "Back", -0.4f, 0},
        {"right steers", true, 0, 0, "Right", 0, 1},
        {"left against a right stick cancels it", true, 0, 1, "Left", 0, 0},
        {"with the switch off the player's input is not read", false, 0.6f, 0.5f, "Gas", 0.2f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vehicle v(R"(, "accelerateButton": "Gas", "reverseButton": "Back", "leftButton": "Left",
                      "rightButton": "Right", "canDrive": )" +
                  std::string(c.canDrive ? "true" : "false"));
        v.car().SetInput(0.2f, -3, false);  // code's input, clamped, used only while switched off
        v.input.SetVirtualAxis("Vertical", c.axis);
        v.input.SetVirtualAxis("Horizontal", c.steerAxis);
        if (*c.held) v.input.SetVirtualButton(c.held, true);
        v.w.Step();
        EXPECT_FLOAT_EQ(v.car().throttle(), c.throttle);
        EXPECT_FLOAT_EQ(v.car().steering(), c.steering);
    }
}

TEST(VehicleController, DrivesUpToItsTopSpeedAndThrottleBackBrakesBeforeItReverses) {
    Vehicle v;
    EXPECT_EQ(v.car().wheelsOnGround(), 4);
    v.car().SetInput(1, 0, false);
    v.w.Run(10);
    EXPECT_GT(v.car().forwardSpeed(), 10);
    EXPECT_LT(v.car().forwardSpeed(), 12.5f) << "no engine force above the top speed";
    EXPECT_GT(v.body().position().z, 40) << "forward is the body's +z";
    EXPECT_NEAR(v.body().position().x, 0, 1) << "straight on without steering";

    v.car().SetInput(-1, 0, false);
    float last = v.car().forwardSpeed();
    int frames = 0;
    for (; frames < 500 && v.car().forwardSpeed() > 1; ++frames) {
        v.w.Step();
        EXPECT_LE(v.car().forwardSpeed(), last + 0.05f) << "slows down all the way";
        last = v.car().forwardSpeed();
    }
    EXPECT_LT(frames, 500) << "throttle back stopped the car";
    // The brake's grip (0.6 g) takes about 2 s from top speed; the engine pulling backwards
    // (12 m/s^2) would take about 1 s.
    EXPECT_GT(frames, 75) << "throttle back braked rather than drove backwards";
    v.w.Run(8);
    EXPECT_LT(v.car().forwardSpeed(), -3) << "then it reverses";
    EXPECT_GT(v.car().forwardSpeed(), -4.5f) << "no faster than its reverse speed";
}

TEST(VehicleController, RollsToAStopWithoutThrottleAndTheBrakeStopsItSooner) {
    // Seconds after letting go at full speed until it is below 0.3 m/s: coasting, then braking.
    float stopped[2] = {0, 0};
    for (int brake = 0; brake < 2; ++brake) {
        Vehicle v;
        v.car().SetInput(1, 0, false);
        v.w.Run(6);
        ASSERT_GT(v.car().forwardSpeed(), 8);
        v.car().SetInput(0, 0, brake == 1);
        while (v.car().forwardSpeed() > 0.3f && stopped[brake] < 30) {
            v.w.Run(0.1f);
            stopped[brake] += 0.1f;
        }
        EXPECT_LT(stopped[brake], 30) << (brake ? "braking" : "coasting");
    }
    EXPECT_LT(stopped[1] * 2, stopped[0]) << "the brake stops it in under half the coasting time";
}

TEST(VehicleController, SteeringRightTurnsItRightAndOnlyTheSteeringWheelsSteer) {
    const struct {
        const char* what;
        int steeringWheels;
        float steering;
        int sign;  // of the heading's change: +1 right (clockwise seen from above), 0 straight
    } cases[] = {
        {"right", 2, 1, +1},
        {"left", 2, -1, -1},
        {"no steering wheels", 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vehicle v("", false, c.steeringWheels);
        v.car().SetInput(0.5f, c.steering, false);
        float turned = 0;  // degrees, summed frame by frame so a long turn does not wrap
        for (int frame = 0; frame < 100; ++frame) {
            const float before = v.Heading();
            v.w.Step();
            turned += DeltaAngle(before, v.Heading());
        }
        if (c.sign == 0) {
            EXPECT_NEAR(turned, 0, 2);
        } else {
            EXPECT_GT(turned * static_cast<float>(c.sign), 20) << turned;
        }
    }
}

TEST(VehicleController, SwitchedOffOrKinematicItDoesNotDriveAndTheBikeStandsOnlyHeldUpright) {
    {
        Vehicle v;
        v.car().EnableVehicle(false);
        v.car().SetInput(1, 0, false);
        v.w.Run(2);
        EXPECT_EQ(v.car().wheelsOnGround(), 0);
        EXPECT_NEAR(v.body().position().z, 0, 0.2f);
        v.car().EnableVehicle(true);
        v.w.Run(2);
        EXPECT_GT(v.body().position().z, 2) << "switched back on it drives";
    }
    {
        Vehicle v;
        v.w.Get<Rigidbody>("Car").SetIsKinematic(true);
        v.car().SetInput(1, 0, false);
        v.w.Run(2);
        EXPECT_NEAR(v.body().position().z, 0, 0.01f);
    }
    for (bool upright : {true, false}) {
        SCOPED_TRACE(upright ? "held upright" : "not held");
        Vehicle v(std::string(R"(, "keepUpright": )") + (upright ? "true" : "false"), true);
        v.car().SetInput(1, 0.3f, false);
        v.w.Run(6);
        const float up = (v.body().rotation() * kUp).y;
        if (upright) {
            EXPECT_GT(up, 0.95f);
            EXPECT_GT(v.car().forwardSpeed(), 5);
        } else {
            EXPECT_LT(up, 0.9f) << "two wheels in a line fall over";
        }
    }
}

// Driven as a player drives: the stick steers towards the next corner of a block, and the car
// comes round to where it started, on its wheels; let go it slows, and the brake button stops
// it. The bike driven from code stays upright.
TEST(Vehicle, DrivesALapOfABlockFromTheStickAndTheBikeStaysUpright) {
    Vehicle v(R"(, "canDrive": true, "brakeButton": "Brake")");
    Transform& body = v.body();
    const Vec3 start = body.position();
    const Vec3 corners[] = {start + Vec3(0, 0, 40), start + Vec3(40, 0, 40), start + Vec3(40, 0, 0),
                            start};
    int next = 0;
    int frames = 0;
    for (; frames < 4000 && next < 4; ++frames) {
        Vec3 to = corners[next] - body.position();
        to.y = 0;
        if (glm::length(to) < 5) {
            ++next;
            continue;
        }
        Vec3 ahead = body.rotation() * kForward;
        const float error = glm::degrees(std::atan2(glm::cross(ahead, to).y, glm::dot(ahead, to)));
        v.input.SetVirtualAxis("Horizontal", std::clamp(error / 30.0f, -1.0f, 1.0f));
        v.input.SetVirtualAxis("Vertical", 0.6f);
        v.w.Step();
    }
    v.input.SetVirtualAxis("Horizontal", 0);
    v.input.SetVirtualAxis("Vertical", 0);
    EXPECT_EQ(next, 4) << "stuck before corner " << next << " after " << frames << " frames";
    EXPECT_LT(glm::length(body.position() - start), 6);
    EXPECT_EQ(v.car().wheelsOnGround(), 4);
    EXPECT_GT((body.rotation() * kUp).y, 0.95f);
    const float rolling = v.car().forwardSpeed();
    v.w.Run(1);  // no throttle: it slows down
    EXPECT_LT(v.car().forwardSpeed(), rolling - 1);
    v.input.SetVirtualButton("Brake", true);
    v.w.Run(3);
    v.input.SetVirtualButton("Brake", false);
    EXPECT_LT(std::abs(v.car().forwardSpeed()), 0.3f);

    Vehicle bike(R"(, "keepUpright": true)", true, 1);
    bike.car().SetInput(1, 0.5f, false);
    bike.w.Run(4);
    EXPECT_GT(bike.car().forwardSpeed(), 4);
    EXPECT_GT((bike.body().rotation() * kUp).y, 0.97f);
}

}  // namespace
