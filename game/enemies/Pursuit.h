#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

// What the enemies share: headings, aiming and chasing over the navigation mesh.
namespace pursuit {

inline constexpr float kTurnRate = 6;    // factor per second of the heading's interpolation
inline constexpr float kRetryDelay = 1;  // seconds an agent waits after a target off the mesh

// The heading (Euler y) of the look rotation from `from` to `to`.
inline float HeadingTo(const engine::Vec3& from, const engine::Vec3& to) {
    const engine::Vec3 d = to - from;
    if (d.x == 0 && d.z == 0) return 0;
    return engine::EulerFromQuat(engine::LookRotation(d)).y;
}

// Turns `t` about the vertical towards `target` by the factor `amount`, keeping pitch and roll.
inline void TurnTowards(engine::Transform& t, const engine::Vec3& target, float amount) {
    const engine::Vec3 euler = t.eulerAngles();
    const float heading = engine::LerpAngle(euler.y, HeadingTo(t.position(), target), amount);
    t.SetEulerAngles({euler.x, heading, euler.z});
}

// Turns a gun so that its pitch and heading look at `aim`, keeping its own roll.
inline void AimAt(engine::Transform& gun, const engine::Vec3& aim) {
    const engine::Vec3 d = aim - gun.position();
    if (d == engine::Vec3(0, 0, 0)) return;
    const engine::Vec3 look = engine::EulerFromQuat(engine::LookRotation(d));
    gun.SetEulerAngles({look.x, look.y, gun.eulerAngles().z});
}

inline bool Active(const engine::GameObject* o) {
    return o && o->activeInHierarchy();
}

// Sends an agent after a target every frame. A target with no mesh point near it makes the
// agent keep its path and try again after kRetryDelay, not search every frame.
class Chase {
public:
    void Follow(engine::NavMeshAgent& agent, const engine::Vec3& target, double now) {
        if (now < retryAt_) return;
        if (!agent.SetDestination(target)) retryAt_ = now + kRetryDelay;
    }

private:
    double retryAt_ = 0;
};

}  // namespace pursuit

}  // namespace game
