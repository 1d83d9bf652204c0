#include "engine/packages/FollowCamera.h"

namespace engine {

void FollowCamera::SwitchTarget(Transform* next, float newDistance, float newHeight) {
    target = next;
    distance = newDistance;
    height = newHeight;
    Place();
}

void FollowCamera::LateUpdate() { Place(); }

void FollowCamera::Place() {
    Transform* t = target.TryGet();
    if (!t) return;
    float heading = t->eulerAngles().y + headingOffset;
    Vec3 behind = QuatFromEuler(Vec3(0, heading, 0)) * Vec3(0, height, -distance);
    transform().SetPosition(t->position() + behind);
    transform().LookAt(t->position());
}

}  // namespace engine
