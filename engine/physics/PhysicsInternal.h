#pragma once

// What the parts of the physics world share: the step's records and the small conversions and
// rules its files all use. Internal to the physics layer.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics {

// A contact or trigger entry found in the step, delivered once the step is over.
struct PendingEvent {
    Ref<Collider> first;
    Ref<Collider> second;
    bool trigger = false;
    Vec3 firstVelocity{0, 0, 0};
    Vec3 secondVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;  // as the first collider sees them
};

// One contact manifold of the step, by the colliders it joins.
struct ManifoldItem {
    PairKey key;
    const btPersistentManifold* manifold;
    ColliderEntry* first;
    ColliderEntry* second;
    bool firstIsBody0;
    bool touching;
};

// Broadphase groups. Static, kinematic and resting (parked) things never meet among themselves,
// and a trigger needs a body on one side, so those pairs are never even formed.
enum Group : int {
    kDynamicGroup = 1,
    kParkedGroup = 2,
    kKinematicGroup = 4,
    kStaticGroup = 8,
    kBodyTriggerGroup = 16,
    kStaticTriggerGroup = 32,
    kEveryGroup = 63,
};

inline int MaskOf(int group) {
    switch (group) {
        case kParkedGroup:
            return kDynamicGroup | kKinematicGroup | kBodyTriggerGroup | kStaticTriggerGroup;
        case kKinematicGroup:
            return kDynamicGroup | kParkedGroup | kBodyTriggerGroup | kStaticTriggerGroup;
        case kStaticGroup:
            return kDynamicGroup | kBodyTriggerGroup;
        case kStaticTriggerGroup:
            return kDynamicGroup | kParkedGroup | kKinematicGroup | kBodyTriggerGroup;
        default:
            return kEveryGroup;
    }
}

// A solid contact begins within this distance; it lasts while Bullet keeps any contact point
// (up to its breaking threshold, 0.02), so resting contacts do not flicker.
constexpr float kTouchDistance = 0.01f;
// Bullet multiplies the frictions of the two sides; this gives 0.6 for a pair, the usual
// default of game editors.
constexpr float kFriction = 0.775f;
constexpr float kLinearSleep = 0.1f;   // world units per second
constexpr float kAngularSleep = 0.1f;  // radians per second
constexpr float kMinMass = 1e-7f;
constexpr float kSameEpsilon = 1e-5f;
constexpr float kWakeMargin = 0.05f;  // around a removed or moved support
// metres, > 0: what a kinematic body or a moved static object's broadphase box keeps round it,
// so that it is moved in the broadphase (against every prop there) only when it leaves it.
constexpr float kLooseBoxMargin = 0.5f;

inline ColliderEntry* AsCollider(const btCollisionObject* object) {
    return object->getUserIndex() == kColliderObject
               ? static_cast<ColliderEntry*>(object->getUserPointer())
               : nullptr;
}

inline BodyEntry* AsBody(const btCollisionObject* object) {
    return object->getUserIndex() == kBodyObject ? static_cast<BodyEntry*>(object->getUserPointer())
                                                 : nullptr;
}

// The body an object belongs to: itself, or the one a trigger rides with.
inline const BodyEntry* OwnerOf(const btCollisionObject* object) {
    if (const BodyEntry* body = AsBody(object)) return body;
    if (const ColliderEntry* collider = AsCollider(object)) return collider->body;
    return nullptr;
}

inline int LayerOf(const btCollisionObject* object) {
    if (const ColliderEntry* collider = AsCollider(object))
        return collider->collider->gameObject().layer();
    if (const BodyEntry* body = AsBody(object)) return body->rigidbody->gameObject().layer();
    return 0;
}

inline bool InMask(int mask, int layer) {
    return ((static_cast<std::uint32_t>(mask) >> layer) & 1u) != 0;
}

inline bool IsTrigger(const btCollisionObject* object) {
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// The collider of `object` that a contact or hit refers to. A compound body names its child
// with part -1 and the child's index; a triangle mesh inside a compound reports its own part
// and triangle instead, so it is taken to be the body's first triangle mesh.
inline ColliderEntry* ColliderOf(const btCollisionObject* object, int part, int index) {
    if (ColliderEntry* collider = AsCollider(object)) return collider;
    BodyEntry* body = AsBody(object);
    if (!body || body->colliders.empty()) return nullptr;
    if (!body->compound) return body->colliders.front();
    if (part < 0 && index >= 0 && index < static_cast<int>(body->colliders.size()))
        return body->colliders[static_cast<std::size_t>(index)];
    for (ColliderEntry* collider : body->colliders) {
        if (collider->shape.concave) return collider;
    }
    return body->colliders.front();
}

inline PairKey KeyOf(const ColliderEntry& a, const ColliderEntry& b) {
    return a.serial < b.serial ? PairKey{a.serial, b.serial} : PairKey{b.serial, a.serial};
}

inline btTransform ObjectFrame(const Transform& t) {
    return Pose(t.position(), t.rotation());
}

inline btTransform ColliderPose(const Collider& collider) {
    const Transform& t = collider.transform();
    return Pose(t.TransformPoint(collider.shapeCenter()), t.rotation());
}

inline bool SameVec(const Vec3& a, const Vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(kSameEpsilon)));
}

inline bool SamePose(const btTransform& a, const btTransform& b) {
    if (a.getOrigin().distance2(b.getOrigin()) > kSameEpsilon * kSameEpsilon) return false;
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    return std::abs(qa.dot(qb)) > 1 - kSameEpsilon;
}

inline btVector3 Factor(glm::bvec3 frozen) {
    return btVector3(frozen.x ? 0 : 1, frozen.y ? 0 : 1, frozen.z ? 0 : 1);
}

// Bullet damps by (1 - d)^dt each step; a drag shrinks the velocity by 1 / (1 + drag * dt).
inline btScalar DampingFor(float drag, float dt) {
    if (!(drag > 0)) return 0;
    const double kept = std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt);
    return static_cast<btScalar>(std::clamp(1.0 - kept, 0.0, 1.0));
}

}  // namespace engine::physics
