/*
 * Turns look-axis input into a yaw and a tilt, lets a pivot chase the target, and stands the
 * camera behind that pivot as far as the view is clear. LateUpdate settles the angles, then Place
 * moves the rig before the camera, which may be the rig itself. SetTarget uses the same Place with
 * a zero step, so the pivot snaps.
 */
#include "engine/packages/FreeLookCam.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/input/Input.h"
#include "engine/packages/FollowCamera.h"

namespace engine {

void FreeLookCam::Bind(ClassRegistry& registry) {
    using F = FreeLookCam;
    Class<F>(registry, "FreeLookCam")
        .Field("target", &F::target)
        .Field("cameraTransform", &F::cameraTransform)
        .Field("moveSpeed", &F::moveSpeed)
        .Field("turnSpeed", &F::turnSpeed)
        .Field("tiltMax", &F::tiltMax)
        .Field("tiltMin", &F::tiltMin)
        .Field("distance", &F::distance)
        .Field("height", &F::height)
        .Field("collisionMask", &F::collisionMask)
        .Field("collisionRadius", &F::collisionRadius)
        .Field("lookXAxis", &F::lookXAxis)
        .Field("lookYAxis", &F::lookYAxis);
}

void FreeLookCam::SetTarget(Transform* next) {
    target = next;
    if (next) {
        pivot_ = next->position();
        Place(0);
    }
}

void FreeLookCam::Start() {
    if (Transform* t = target.TryGet()) {
        pivot_ = t->position();
        yaw_ = t->eulerAngles().y;
    }
}

void FreeLookCam::LateUpdate() {
    const float dt = world().time().deltaTime;
    auto& input = world().Get<Input>();
    if (!lookXAxis.empty()) yaw_ += input.GetAxis(lookXAxis) * turnSpeed * dt;
    if (!lookYAxis.empty()) tilt_ -= input.GetAxis(lookYAxis) * turnSpeed * dt;
    yaw_ = std::fmod(yaw_, 360.0f);
    // The inner clamps keep the lower bound at or below 0 and the upper at or above it, as
    // std::clamp requires. The defaults give -30 to 60.
    tilt_ = std::clamp(tilt_, -std::clamp(tiltMin, 0.0f, 89.0f), std::clamp(tiltMax, 0.0f, 89.0f));
    Place(dt);
}

void FreeLookCam::Place(float dt) {
    Transform* t = target.TryGet();
    if (!t) return;
    const Vec3 goal = t->position();
    if (moveSpeed <= 0 || dt <= 0) {
        pivot_ = goal;
    } else {
        // Closes a share of the gap: moveSpeed 8 at 0.02 s covers 16%. The cap at 1 keeps a long
        // frame from overshooting.
        pivot_ += (goal - pivot_) * std::min(1.0f, moveSpeed * dt);
    }
    transform().SetPosition(pivot_);
    transform().SetRotation(QuatFromEuler(Vec3(0, yaw_, 0)));
    Transform& camera = cameraTransform.TryGet() ? *cameraTransform.TryGet() : transform();
    const Vec3 look = pivot_ + kUp * height;
    const Vec3 back = QuatFromEuler(Vec3(tilt_, yaw_, 0)) * Vec3(0, 0, -distance);
    const float length = glm::length(back);
    const float clear =
        length > 1e-4f ? FollowCamera::ClearLength(world(), t->root(), collisionMask,
                                                   collisionRadius, look, back / length, length)
                       : 0.0f;
    camera.SetPosition(length > 1e-4f ? look + back * (clear / length) : look);
    camera.LookAt(look);
    const Vec3 jolt = shake_.Step(dt);
    // Added after LookAt, so the shake shifts the camera without turning it. The next Place starts
    // from the pivot again, so jolts don't pile up.
    if (jolt != Vec3(0)) camera.SetPosition(camera.position() + jolt);
}

}  // namespace engine
