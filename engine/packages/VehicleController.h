#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class btRaycastVehicle;
class btRigidBody;
class btVehicleRaycaster;

namespace engine {

class Rigidbody;

// A wheeled vehicle on Bullet's raycast vehicle: each wheel is a ray from its mount down to the
// ground with a spring and a damper, and the tyres push the body along, steer it and brake it.
// The body is the Rigidbody on the same object (dynamic; the vehicle does nothing while it is
// kinematic or out of the world).
//
// The component's enable switch turns the whole vehicle on and off; `canDrive` is the switch
// that lets the player drive: while it is off the vehicle rolls and brakes to a stop on its
// springs. While driving, the throttle is the axis `throttleAxis` plus the held buttons
// `accelerateButton` (+1) and `reverseButton` (-1); the steering is `steerAxis` plus
// `rightButton` (+1) and `leftButton` (-1), each clamped to -1..1; `brakeButton` brakes all
// wheels. Throttle against the direction of travel brakes before it reverses.
//
// With `keepUpright` (a bike) the body is held upright while driven: its roll and pitch are
// pulled back to level, so two wheels in a line stand.
class VehicleController : public Component {
public:
    static void Bind(ClassRegistry& registry);

    // Wheel models, each placed (in the scene) where its tyre touches its mount; the first
    // `steeringWheels` steer. Their positions at start give the wheel mounts.
    List<Ref<Transform>> wheels;
    int steeringWheels = 2;             // wheels that steer, from the first, >= 0
    float wheelRadius = 0.7f;           // units, > 0
    float suspensionRestLength = 0.5f;  // units, > 0
    float suspensionStiffness = 30;     // Bullet's stiffness per unit of mass, > 0
    float dampingCompression = 4.4f;    // > 0
    float dampingRelaxation = 2.3f;     // > 0
    float frictionSlip = 2.5f;          // tyre grip, > 0
    float rollInfluence = 0.1f;         // 0 (no roll from cornering) to 1
    float engineForce = 12;             // metres per second squared per unit of mass, >= 0
    float brakeForce = 0.6f;            // braking per unit of mass, >= 0
    float maxSteerAngle = 30;           // degrees, 0-60
    float maxSpeed = 30;                // units per second forward; no engine force above
    float maxReverseSpeed = 8;          // units per second backward
    bool canDrive = false;              // the player's input drives it
    bool keepUpright = false;           // held upright while driven (a bike)
    // Named input; an empty name is not read. The axes are those of the on-screen sticks, the
    // buttons extra ones a scene may map.
    std::string throttleAxis = "Vertical";
    std::string steerAxis = "Horizontal";
    std::string accelerateButton;
    std::string reverseButton;
    std::string leftButton;
    std::string rightButton;
    std::string brakeButton;

    VehicleController();
    ~VehicleController() override;

    // The enable switch and the drive switch, as buttons and scene calls reach them.
    void EnableVehicle(bool enable) { SetEnabled(enable); }
    void SetCanDrive(bool drive) { canDrive = drive; }

    // Input this step, -1..1 (what the player's controls gave, or what code set with
    // SetInput while `canDrive` is off).
    float throttle() const { return throttle_; }
    float steering() const { return steering_; }
    // Drives from code (the autoplay, tests, benchmarks) while `canDrive` is off.
    void SetInput(float throttle, float steering, bool brake);
    // Units per second along the body's forward; 0 without a body.
    float forwardSpeed() const;
    // Wheels that touch the ground in the latest step.
    int wheelsOnGround() const;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    void ReadInput();
    // Builds Bullet's vehicle around the body's current Bullet body; false when there is none.
    bool Build(Rigidbody& body, btRigidBody& chassis);
    void Drive(Rigidbody& body, float dt);
    void HoldUpright(Rigidbody& body, float dt);
    void Release();

    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    btRigidBody* chassis_ = nullptr;  // the Bullet body the vehicle was built on
    std::vector<Vec3> wheelRest_;     // wheel models' local positions at start
    float throttle_ = 0;
    float steering_ = 0;
    bool brake_ = false;
    float codeThrottle_ = 0;
    float codeSteering_ = 0;
    bool codeBrake_ = false;
};

}  // namespace engine
