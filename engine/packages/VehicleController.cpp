/*
 * Runs a Rigidbody as a Bullet raycast vehicle. Each fixed step takes the input into throttle_,
 * steering_ and brake_, builds the Bullet vehicle when the body has none yet or its Bullet body
 * has changed, sets force, brake and steering per wheel, and last lets Bullet cast the wheel rays
 * and push the body. Those rays reach the engine's ray cast through GroundRays. LateUpdate then
 * moves the wheel models to the spring lengths that step left. The index in wheelRest_ ties each
 * model to its mount and its Bullet wheel.
 */
#include "engine/packages/VehicleController.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using physics::ToBt;
using physics::ToVec3;

namespace {

constexpr int kMaxOwnHits = 8;              // casts past the vehicle's own colliders
constexpr float kPastHit = 0.01f;           // units
constexpr float kGravity = 9.81f;           // units per second squared, for the brake's grip
constexpr float kCoastBrake = 0.25f;        // share of the brake while rolling without throttle
constexpr float kTurnAround = 1.0f;         // units per second: slower than this, throttle reverses
constexpr float kUprightSeconds = 0.15f;    // time to pull a leaning body back to level
constexpr float kMaxSuspensionForce = 100;  // per unit of mass, per wheel

// Bullet asks for the ground below each wheel; the engine's own ray cast answers, skipping the
// vehicle's own colliders (a ray from inside the body may meet its own shape).
class GroundRays : public btVehicleRaycaster {
public:
    GroundRays(PhysicsWorld& physics, Transform& vehicle) : physics_(physics), vehicle_(vehicle) {}

    // Casts again from just past each hit on the vehicle's own hierarchy, until something else is
    // struck, the ray is used up or kMaxOwnHits casts are spent; the last two count as no ground.
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        const Vec3 start = ToVec3(from);
        const Vec3 span = ToVec3(to) - start;
        const float length = glm::length(span);
        // Written as a negation so that a NaN length is turned away too, before the division
        // below.
        if (!(length > 1e-6f)) return nullptr;
        const Vec3 direction = span / length;
        float travelled = 0;
        for (int i = 0; i < kMaxOwnHits && travelled < length; ++i) {
            RaycastHit hit;
            if (!physics_.Raycast(start + direction * travelled, direction, hit,
                                  length - travelled))
                return nullptr;
            const Transform* struck = hit.collider ? &hit.collider->transform() : hit.transform;
            if (struck && struck->IsChildOf(vehicle_.root())) {
                // The extra kPastHit starts the next cast beyond the surface just met, so it isn't
                // struck again at distance zero.
                travelled += hit.distance + kPastHit;
                continue;
            }
            result.m_hitPointInWorld = ToBt(hit.point);
            result.m_hitNormalInWorld = ToBt(hit.normal);
            // The fraction is of the whole ray, not of the last cast: on a 1.2 long ray, an own
            // hit at 0.3 sets travelled to 0.31, and ground 0.59 further on gives 0.9 / 1.2 =
            // 0.75.
            result.m_distFraction = (travelled + hit.distance) / length;
            // Bullet only tests the answer for null: any ground is its fixed body.
            return hit.collider ? static_cast<void*>(hit.collider) : static_cast<void*>(this);
        }
        return nullptr;
    }

private:
    PhysicsWorld& physics_;
    Transform& vehicle_;  // its whole hierarchy is the vehicle's own
};

float Clamp1(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

void VehicleController::Bind(ClassRegistry& registry) {
    using V = VehicleController;
    Class<V>(registry, "VehicleController")
        .Field("wheels", &V::wheels)
        .Field("steeringWheels", &V::steeringWheels)
        .Field("wheelRadius", &V::wheelRadius)
        .Field("suspensionRestLength", &V::suspensionRestLength)
        .Field("suspensionStiffness", &V::suspensionStiffness)
        .Field("dampingCompression", &V::dampingCompression)
        .Field("dampingRelaxation", &V::dampingRelaxation)
        .Field("frictionSlip", &V::frictionSlip)
        .Field("rollInfluence", &V::rollInfluence)
        .Field("engineForce", &V::engineForce)
        .Field("brakeForce", &V::brakeForce)
        .Field("maxSteerAngle", &V::maxSteerAngle)
        .Field("maxSpeed", &V::maxSpeed)
        .Field("maxReverseSpeed", &V::maxReverseSpeed)
        .Field("canDrive", &V::canDrive)
        .Field("keepUpright", &V::keepUpright)
        .Field("throttleAxis", &V::throttleAxis)
        .Field("steerAxis", &V::steerAxis)
        .Field("accelerateButton", &V::accelerateButton)
        .Field("reverseButton", &V::reverseButton)
        .Field("leftButton", &V::leftButton)
        .Field("rightButton", &V::rightButton)
        .Field("brakeButton", &V::brakeButton)
        .Method("EnableVehicle", &V::EnableVehicle)
        .Method("SetCanDrive", &V::SetCanDrive);
}

VehicleController::VehicleController() = default;
// Defined here because the header only forward-declares the Bullet types that the unique_ptr
// members delete. Members die in reverse order, so the vehicle goes before the raycaster it points
// to.
VehicleController::~VehicleController() = default;

// The values are kept apart from the live input and stay in force until the next call; ReadInput
// copies them every step while canDrive is off.
void VehicleController::SetInput(float throttle, float steering, bool brake) {
    codeThrottle_ = Clamp1(throttle);
    codeSteering_ = Clamp1(steering);
    codeBrake_ = brake;
}

// Projects the velocity on the body's forward, so reversing at 3 gives -3 and a pure sideways
// slide gives 0. Drive relies on that sign to tell braking from reversing.
float VehicleController::forwardSpeed() const {
    auto* body = gameObject().GetComponent<Rigidbody>();
    if (!body) return 0;
    return glm::dot(body->velocity(), transform().rotation() * kForward);
}

int VehicleController::wheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    }
    return n;
}

void VehicleController::OnEnable() {
    // Filled once only: LateUpdate moves the models with the springs, so measuring again on a
    // later enable would take a compressed position for the mount.
    if (wheelRest_.empty()) {
        for (const Ref<Transform>& wheel : wheels)
            wheelRest_.push_back(transform().InverseTransformPoint(wheel->position()));
    }
}

void VehicleController::OnDisable() {
    Release();
    throttle_ = steering_ = 0;
    brake_ = false;
}

void VehicleController::Release() {
    // The vehicle holds a plain pointer to the raycaster and must go first. With chassis_ null,
    // the next FixedUpdate that finds a Bullet body builds again.
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
}

// The suspension, grip and roll fields are copied into Bullet here, so changing them later has no
// effect on the wheels until a rebuild; Drive reads its force, speed and steering fields each
// step. On false, chassis_ stays null and the next step tries again.
bool VehicleController::Build(Rigidbody& body, btRigidBody& chassis) {
    Release();
    auto* physics = world().Find<PhysicsWorld>();
    // Needing at least one wheel here also keeps Drive from dividing by a wheel count of zero.
    if (!physics || wheelRest_.empty()) return false;
    raycaster_ = std::make_unique<GroundRays>(*physics, transform());
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = dampingCompression;
    tuning.m_suspensionDamping = dampingRelaxation;
    // Bullet wants centimetres: a rest length of 0.5 gives 50, which lets the spring run from 0 to
    // 1 unit.
    tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100;
    tuning.m_frictionSlip = frictionSlip;
    tuning.m_maxSuspensionForce = kMaxSuspensionForce * body.mass() * kGravity;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, &chassis, raycaster_.get());
    // Axis indices for right, up and forward: x, y and z.
    vehicle_->setCoordinateSystem(0, 1, 2);
    chassis_ = &chassis;

    // Bullet wants mounts and directions relative to the chassis's centre of mass, which need not
    // sit at the object's origin, so they go through world space first.
    const btTransform toChassis = chassis.getCenterOfMassTransform().inverse();
    const btVector3 down = toChassis.getBasis() * ToBt(transform().rotation() * -kUp);
    // Bullet takes a wheel's forward as up cross axle: (0, 1, 0) x (-1, 0, 0) = (0, 0, 1). An axle
    // to the right would turn forward round.
    const btVector3 axle = toChassis.getBasis() * ToBt(transform().rotation() * -kRight);
    for (std::size_t i = 0; i < wheelRest_.size(); ++i) {
        // The mount lies one rest length above the model's start position, so a spring at rest
        // length puts the wheel exactly where the scene placed it.
        const Vec3 mount = transform().TransformPoint(wheelRest_[i] + kUp * suspensionRestLength);
        const bool steers = static_cast<int>(i) < steeringWheels;
        btWheelInfo& wheel = vehicle_->addWheel(toChassis * ToBt(mount), down, axle,
                                                suspensionRestLength, wheelRadius, tuning, steers);
        wheel.m_rollInfluence = rollInfluence;
    }
    vehicle_->resetSuspension();
    return true;
}

void VehicleController::ReadInput() {
    if (!canDrive) {
        throttle_ = codeThrottle_;
        steering_ = codeSteering_;
        brake_ = codeBrake_;
        return;
    }
    auto& input = world().Get<Input>();
    auto held = [&](const std::string& name) {
        return !name.empty() && input.GetButton(name) ? 1.0f : 0.0f;
    };
    auto axis = [&](const std::string& name) { return name.empty() ? 0.0f : input.GetAxis(name); };
    // Stick and buttons add up before the clamp: 0.6 on the axis plus the accelerate button gives
    // 1.6, cut to 1, while both buttons held cancel out.
    throttle_ = Clamp1(axis(throttleAxis) + held(accelerateButton) - held(reverseButton));
    steering_ = Clamp1(axis(steerAxis) + held(rightButton) - held(leftButton));
    brake_ = held(brakeButton) > 0;
}

// Turns the input into wheel settings that updateVehicle uses afterwards, so it must run first. At
// or above the speed limit, throttle gives neither drive nor added brake and the vehicle rolls on.
void VehicleController::Drive(Rigidbody& body, float dt) {
    const float mass = body.mass();
    const int count = vehicle_->getNumWheels();
    const float speed = forwardSpeed();
    float drive = 0;
    float brake = brake_ ? brakeForce : 0;
    // Full throttle while rolling back at 3 brakes until the speed is within kTurnAround of zero;
    // from there the drive branches below take over.
    if (throttle_ > 0 && speed < -kTurnAround) {
        brake = brakeForce;
    } else if (throttle_ < 0 && speed > kTurnAround) {
        brake = brakeForce;
    } else if (throttle_ > 0 && speed < maxSpeed) {
        drive = throttle_;
    } else if (throttle_ < 0 && -speed < maxReverseSpeed) {
        drive = throttle_;
    } else if (throttle_ == 0 && !brake_) {
        brake = brakeForce * kCoastBrake;
    }
    // Scaling by mass and sharing among the wheels makes acceleration independent of both:
    // engineForce 12, mass 10 and 4 wheels give 30 each, 120 in all, or 12 per unit of mass.
    const float force = drive * engineForce * mass / static_cast<float>(count);
    // Bullet's brake is the largest rolling impulse a wheel may take in a step.
    const float brakeImpulse = brake * kGravity * mass * dt / static_cast<float>(count);
    const float steer = steering_ * glm::radians(std::clamp(maxSteerAngle, 0.0f, 60.0f));
    for (int i = 0; i < count; ++i) {
        vehicle_->applyEngineForce(brake > 0 && drive == 0 ? 0 : force, i);
        vehicle_->setBrake(brakeImpulse, i);
        vehicle_->setSteeringValue(i < steeringWheels ? steer : 0, i);
    }
}

// Replaces roll and pitch spin with one that would close a small lean in about kUprightSeconds:
// 0.1 radians gives roughly 0.67 radians per second. Spin about the vertical is kept, so the
// vehicle can still turn.
void VehicleController::HoldUpright(Rigidbody& body, float /*dt*/) {
    const Vec3 up = transform().rotation() * kUp;
    const Vec3 lean = glm::cross(up, kUp);  // axis times the sine of the lean
    const Vec3 spin = body.angularVelocity();
    const Vec3 yaw = kUp * glm::dot(spin, kUp);
    body.SetAngularVelocity(yaw + lean / kUprightSeconds);
}

void VehicleController::FixedUpdate() {
    auto* body = gameObject().GetComponent<Rigidbody>();
    if (!body || body->isKinematic()) return;
    btRigidBody* chassis = body->bulletBody();
    if (!chassis) return;
    // Read before the sleep test, which decides by this step's throttle and steering.
    ReadInput();
    // A vehicle parked on its springs stays asleep until it is driven.
    if (body->IsSleeping()) {
        if (throttle_ == 0 && steering_ == 0) return;
        body->WakeUp();
        // Fetched again so that the comparison with chassis_ uses the pointer as it stands after
        // waking.
        chassis = body->bulletBody();
        if (!chassis) return;
    }
    // A new Bullet body makes the old vehicle's chassis pointer stale, so everything is rebuilt on
    // it.
    if (chassis != chassis_ && !Build(*body, *chassis)) return;
    const float dt = world().time().deltaTime;
    if (!(dt > 0)) return;
    Drive(*body, dt);
    if (keepUpright) HoldUpright(*body, dt);
    vehicle_->updateVehicle(dt);
}

void VehicleController::LateUpdate() {
    if (!vehicle_) return;
    // The wheels list may have changed length since the mounts were taken; the smaller count keeps
    // both indices in range.
    const int count = std::min<int>(vehicle_->getNumWheels(), static_cast<int>(wheels.size()));
    for (int i = 0; i < count; ++i) {
        Transform* wheel = wheels[static_cast<std::size_t>(i)].TryGet();
        if (!wheel) continue;
        // Positive when compressed: rest length 0.5 and current length 0.3 lift the model by 0.2.
        // Only its position is written, not its rotation.
        const float travel =
            suspensionRestLength - vehicle_->getWheelInfo(i).m_raycastInfo.m_suspensionLength;
        wheel->SetPosition(
            transform().TransformPoint(wheelRest_[static_cast<std::size_t>(i)] + kUp * travel));
    }
}

}  // namespace engine
