/*
 * Links a collider component to the PhysicsWorld through entry_, which is null while it is not
 * registered. Enabling registers it, disabling removes it, and changes in between are queued for
 * the world's next flush. The queries work with or without an entry.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    Changed();
}

void Collider::OnEnable() {
    if (PhysicsWorld* physics = world().Find<PhysicsWorld>()) physics->AddCollider(*this);
}

void Collider::OnDisable() {
    if (entry_) entry_->physics->RemoveCollider(*this);
}

void Collider::Changed() {
    if (entry_) entry_->physics->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // While a change is pending the entry's body may be out of date, so the hierarchy is searched
    // instead, nearest object first.
    if (entry_ && !entry_->pending) return entry_->body ? entry_->body->rigidbody : nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        Rigidbody* body = t->gameObject().GetComponent<Rigidbody>();
        if (body && body->enabled()) return body;
    }
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    const btTransform pose = physics::Pose(t.TransformPoint(shapeCenter()), t.rotation());
    const btCollisionShape* shape = nullptr;
    // Declared out here so that a shape built just for this call outlives the getAabb below.
    physics::ColliderShape temporary;
    if (entry_ && entry_->shape.shape && entry_->scale == scale) {
        shape = entry_->shape.shape.get();
    } else {
        ShapeRequest request{scale, false, world().Find<PhysicsWorld>()};
        std::string problem;
        temporary = BuildShape(request, problem);
        shape = temporary.shape.get();
    }
    // With no shape, the box is a point at the collider's centre.
    if (!shape) return Bounds{physics::ToVec3(pose.getOrigin()), Vec3(0)};
    btVector3 min;
    btVector3 max;
    shape->getAabb(pose, min, max);
    return Bounds{physics::ToVec3((min + max) * 0.5f), physics::ToVec3(max - min)};
}

}  // namespace engine
