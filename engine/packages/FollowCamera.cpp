#include "engine/packages/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

// Casts past the target's own colliders: a ray that starts inside a collider does not see it,
// so each cast starts just beyond the last hit.
constexpr int kMaxOwnHits = 8;
constexpr float kPastHit = 0.01f;  // units

}  // namespace

void FollowCamera::Bind(ClassRegistry& registry) {
    Class<FollowCamera>(registry, "FollowCamera")
        .Field("target", &FollowCamera::target)
        .Field("distance", &FollowCamera::distance)
        .Field("height", &FollowCamera::height)
        .Field("headingOffset", &FollowCamera::headingOffset)
        .Field("collisionMask", &FollowCamera::collisionMask)
        .Field("collisionRadius", &FollowCamera::collisionRadius)
        .Field("returnSpeed", &FollowCamera::returnSpeed);
}

void FollowCamera::SwitchTarget(Transform* next, float newDistance, float newHeight) {
    target = next;
    distance = newDistance;
    height = newHeight;
    Place();
}

void FollowCamera::LateUpdate() {
    Place(true);
    const Vec3 jolt = shake_.Step(world().time().deltaTime);
    if (jolt != Vec3(0)) transform().SetPosition(transform().position() + jolt);
}

void FollowCamera::Place() {
    Place(false);
}

void FollowCamera::Place(bool eased) {
    Transform* t = target.TryGet();
    if (!t) return;
    const Vec3 look = t->position();
    const float heading = t->eulerAngles().y + headingOffset;
    const Vec3 behind = QuatFromEuler(Vec3(0, heading, 0)) * Vec3(0, height, -distance);
    const float length = glm::length(behind);
    if (!(length > 1e-4f)) {
        transform().SetPosition(look + behind);
        shown_ = 0.0f;
        return;
    }
    const Vec3 direction = behind / length;
    const float clear = ClearLength(look, direction, length);

    float shown = clear;
    if (eased && shown_ && returnSpeed > 0 && clear > *shown_)
        shown = std::min(clear, *shown_ + returnSpeed * world().time().deltaTime);
    shown_ = shown;
    transform().SetPosition(look + direction * shown);
    transform().LookAt(look);
}

float FollowCamera::ClearLength(const Vec3& from, const Vec3& direction, float length) const {
    auto* physics = world().Find<PhysicsWorld>();
    if (!physics || collisionMask == 0) return length;
    const float radius = std::max(collisionRadius, 0.0f);
    const Transform& own = target.TryGet()->root();

    // The ray along the middle and four along the sides of the tube.
    const Vec3 side = glm::normalize(std::abs(direction.y) > 0.99f ? glm::cross(direction, kForward)
                                                                   : glm::cross(direction, kUp));
    const Vec3 up = glm::cross(side, direction);
    const Vec3 offsets[] = {Vec3(0), side * radius, -side * radius, up * radius, -up * radius};

    float nearest = length + radius;
    for (const Vec3& offset : offsets) {
        float travelled = 0;
        for (int i = 0; i < kMaxOwnHits; ++i) {
            RaycastHit hit;
            const Vec3 start = from + offset + direction * travelled;
            if (!physics->Raycast(start, direction, hit, nearest - travelled, collisionMask)) break;
            const Transform* struck = hit.collider ? &hit.collider->transform() : hit.transform;
            if (!struck || !struck->IsChildOf(own)) {
                nearest = std::min(nearest, travelled + hit.distance);
                break;
            }
            travelled += hit.distance + kPastHit;
            if (travelled >= nearest) break;
        }
    }
    return std::clamp(nearest - radius, 0.0f, length);
}

}  // namespace engine
