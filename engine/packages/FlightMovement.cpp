/*
 * Turns stick or code input into a velocity and spin for a dynamic, gravity-free Rigidbody on each
 * fixed step, then bends the vertical speed to respect the ceiling and the ground. Input set from
 * code replaces the player's axes and buttons until it is cleared. The ground height comes from
 * rays cast down past the flyer's own colliders. With steering off, the body's existing velocity
 * passes through the same two limits and its spin is left alone.
 */
#include "engine/packages/FlightMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// Bounds the ray loop: a flyer with this many of its own hits below it counts as having no ground.
constexpr int kMaxOwnHits = 8;
constexpr float kPastHit = 0.01f;      // units
constexpr float kLevelSeconds = 0.2f;  // time to pull a tilted flyer back to level
// The spin that turns `rotation` into `level` in kLevelSeconds, the shortest way; from on its
// back or on its tail too, where pulling the up direction towards the sky alone finds no axis.
Vec3 LevellingSpin(const Quat& rotation, const Quat& level) {
    Quat diff = level * glm::inverse(rotation);
    // A quaternion and its negative are the same rotation; a non-negative w picks the one of at
    // most 180 degrees.
    if (diff.w < 0) diff = -diff;
    const float half = std::acos(std::clamp(diff.w, -1.0f, 1.0f));
    const float sine = std::sin(half);
    // Already level: there is no axis to divide out.
    if (sine < 1e-5f) return Vec3(0);
    // Axis times angle over time: a 90 degree roll has half = 0.785, so the spin is 1.571 / 0.2 =
    // 7.85 radians per second.
    return Vec3(diff.x, diff.y, diff.z) / sine * (2 * half / kLevelSeconds);
}

}  // namespace

void FlightMovement::Bind(ClassRegistry& registry) {
    using F = FlightMovement;
    Class<F>(registry, "FlightMovement")
        .Field("speed", &F::speed)
        .Field("turnSpeed", &F::turnSpeed)
        .Field("climbSpeed", &F::climbSpeed)
        .Field("minThrottle", &F::minThrottle)
        .Field("ceiling", &F::ceiling)
        .Field("groundClearance", &F::groundClearance)
        .Field("probeLength", &F::probeLength)
        .Field("steer", &F::steer)
        .Field("forwardAxis", &F::forwardAxis)
        .Field("turnAxis", &F::turnAxis)
        .Field("climbButton", &F::climbButton)
        .Field("sinkButton", &F::sinkButton);
}

bool FlightMovement::flying() const {
    auto* body = gameObject().GetComponent<Rigidbody>();
    return body && !body->isKinematic() && !body->useGravity();
}

void FlightMovement::SetInput(float forward, float turn, float climb) {
    codeInput_ = true;
    codeForward_ = std::clamp(forward, -1.0f, 1.0f);
    codeTurn_ = std::clamp(turn, -1.0f, 1.0f);
    codeClimb_ = std::clamp(climb, -1.0f, 1.0f);
}

// On false, `height` is left unwritten.
bool FlightMovement::GroundBelow(const Vec3& from, float& height) const {
    auto* physics = world().Find<PhysicsWorld>();
    if (!physics) return false;
    const Transform& own = transform().root();
    float travelled = 0;
    for (int i = 0; i < kMaxOwnHits && travelled < probeLength; ++i) {
        RaycastHit hit;
        if (!physics->Raycast(from - kUp * travelled, -kUp, hit, probeLength - travelled))
            return false;
        const Transform* struck = hit.collider ? &hit.collider->transform() : hit.transform;
        if (struck && struck->IsChildOf(own)) {
            // Own hits use up the probe length: one at 0.5 units restarts the ray 0.51 below
            // `from`.
            travelled += hit.distance + kPastHit;
            continue;
        }
        height = hit.point.y;
        return true;
    }
    return false;
}

void FlightMovement::FixedUpdate() {
    auto* body = gameObject().GetComponent<Rigidbody>();
    if (!body || body->isKinematic() || body->useGravity()) return;
    const float dt = world().time().deltaTime;
    // The limits below divide by dt.
    if (!(dt > 0)) return;

    Vec3 velocity = body->velocity();
    Vec3 spin = body->angularVelocity();
    if (steer) {
        float forward = codeForward_;
        float turn = codeTurn_;
        float climb = codeClimb_;
        if (!codeInput_) {
            auto& input = world().Get<Input>();
            forward = forwardAxis.empty() ? 0 : input.GetAxis(forwardAxis);
            turn = turnAxis.empty() ? 0 : input.GetAxis(turnAxis);
            climb = (!climbButton.empty() && input.GetButton(climbButton) ? 1.0f : 0.0f) -
                    (!sinkButton.empty() && input.GetButton(sinkButton) ? 1.0f : 0.0f);
        }
        // The inner clamp keeps the lower bound from exceeding 1, as std::clamp requires. With
        // minThrottle 0.4, full back stick still gives 0.4 of `speed`.
        const float throttle = std::clamp(forward, std::clamp(minThrottle, -1.0f, 1.0f), 1.0f);
        const Quat rotation = transform().rotation();
        const float yaw = FlatHeading(rotation).value_or(0.0f);
        const Quat level = QuatFromEuler(Vec3(0, yaw, 0));
        velocity = level * kForward * (throttle * speed) + kUp * (climb * climbSpeed);
        spin = kUp * glm::radians(turn * turnSpeed) + LevellingSpin(rotation, level);
    }

    const float y = transform().position().y;
    // The fastest climb that just reaches the ceiling this step: 0.1 units below it with dt 0.02
    // allows 5 units per second. Above the ceiling it turns negative and forces a descent. The
    // ground limit follows, so it wins where the two conflict.
    velocity.y = std::min(velocity.y, (ceiling - y) / dt);
    float ground = 0;
    if (GroundBelow(transform().position(), ground))
        velocity.y = std::max(velocity.y, (ground + groundClearance - y) / dt);
    body->SetVelocity(velocity);
    if (steer) body->SetAngularVelocity(spin);
}

}  // namespace engine
