// The moved list: what code moved since the last step, taken in before Bullet steps.
#include "engine/physics/PhysicsWorld.h"

#include <LinearMath/btTransformUtil.h>
#include <btBulletDynamicsCommon.h>

#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using physics::BodyEntry;
using physics::ColliderEntry;
using physics::Pose;
using Mode = BodyEntry::Mode;

namespace physics {
namespace {

class FindParked : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        BodyEntry* body = AsBody(object);
        if (body && body->mode == BodyEntry::Mode::Parked) found.push_back(body);
        return true;
    }
    std::vector<BodyEntry*> found;
};

}  // namespace
}  // namespace physics

// ---- moves --------------------------------------------------------------------------------

// Bullet is not told about kinematic bodies, so the world gives them the velocity of their
// move itself: bodies they sweep into are pushed as by a moving wall.
void PhysicsWorld::MoveKinematic(BodyEntry& b, const btTransform& target, float deltaTime) {
    btRigidBody& body = *b.body;
    btVector3 linear;
    btVector3 angular;
    btTransformUtil::calculateVelocity(body.getInterpolationWorldTransform(), target, deltaTime,
                                       linear, angular);
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
    body.setWorldTransform(target);
    RefreshLooseBox(body);
    KeepAwake(b);
}

// Bullet refreshes a box only a little larger than the object, so an object moved every step
// is moved in the broadphase tree, and tested against all of it, every step. Kinematic bodies
// and moved static objects are ours to refresh (Bullet does not step them): theirs keeps a
// margin and is moved in the tree only once the object leaves it. The margin costs only a few
// more pairs for the narrow phase, which finds the same contacts.
void PhysicsWorld::RefreshLooseBox(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    btVector3 min;
    btVector3 max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    const btVector3 contact(gContactBreakingThreshold, gContactBreakingThreshold,
                            gContactBreakingThreshold);
    min -= contact;
    max += contact;
    const btVector3 boxMin = proxy->m_aabbMin;
    const btVector3 boxMax = proxy->m_aabbMax;
    if (boxMin.x() <= min.x() && boxMin.y() <= min.y() && boxMin.z() <= min.z() &&
        max.x() <= boxMax.x() && max.y() <= boxMax.y() && max.z() <= boxMax.z()) {
        // The same box again: cheap, and it keeps the object among the broadphase's moving
        // ones, which it would otherwise leave for the tree of resting ones (all the props),
        // to come back at its next refresh at the cost of rebalancing that tree.
        broadphase_->setAabb(proxy, boxMin, boxMax, dispatcher_.get());
        return;
    }
    const btVector3 loose(physics::kLooseBoxMargin, physics::kLooseBoxMargin,
                          physics::kLooseBoxMargin);
    broadphase_->setAabb(proxy, min - loose, max + loose, dispatcher_.get());
}

void PhysicsWorld::Track(BodyEntry& b, const Transform& transform) {
    b.tracked = Watch({&transform, transform.version(), &b});
}

void PhysicsWorld::Track(ColliderEntry& c, const Transform& transform) {
    c.tracked = Watch({&transform, transform.version(), &c});
}

int PhysicsWorld::Watch(const physics::Tracked& tracked) {
    const int slot = static_cast<int>(tracked_.size());
    tracked_.push_back(tracked);
    trackedBy_.emplace(tracked.transform, slot);
    tracked.transform->Watch(movedReader_);
    return slot;
}

namespace {
void EraseSlot(std::unordered_multimap<const Transform*, int>& index, const Transform* transform,
               int slot) {
    auto [first, last] = index.equal_range(transform);
    for (auto it = first; it != last; ++it) {
        if (it->second == slot) {
            index.erase(it);
            return;
        }
    }
}
}  // namespace

void PhysicsWorld::Untrack(int& slot) {
    if (slot < 0) return;
    const auto at = static_cast<std::size_t>(slot);
    const Transform* gone = tracked_[at].transform;
    EraseSlot(trackedBy_, gone, slot);
    gone->Unwatch(movedReader_);
    if (at + 1 != tracked_.size()) {
        const int last = static_cast<int>(tracked_.size() - 1);
        tracked_[at] = tracked_.back();
        physics::Tracked& moved = tracked_[at];
        EraseSlot(trackedBy_, moved.transform, last);
        trackedBy_.emplace(moved.transform, slot);
        std::visit([slot](auto* entry) { entry->tracked = slot; }, moved.entry);
    }
    tracked_.pop_back();
    slot = -1;
}

// Takes in what was registered and what code moved since the last step.
void PhysicsWorld::TakeInMoves(float deltaTime) {
    Flush();
    // Only transforms that moved since the last step are looked at, so idle objects cost nothing
    // here; the version still tells an outside move from our own write-back.
    std::vector<physics::Tracked> changed;
    world_.scene().TakeMovedTransforms(movedReader_, movedScratch_);
    for (Transform* moved : movedScratch_) {
        auto [first, last] = trackedBy_.equal_range(moved);
        for (auto it = first; it != last; ++it) {
            physics::Tracked& t = tracked_[static_cast<std::size_t>(it->second)];
            const std::uint64_t version = t.transform->version();
            if (version == t.version) continue;
            t.version = version;
            changed.push_back(t);
        }
    }
    for (const physics::Tracked& t : changed) {
        if (BodyEntry* const* body = std::get_if<BodyEntry*>(&t.entry)) {
            BodyMoved(**body, deltaTime);
        } else {
            ColliderMoved(*std::get<ColliderEntry*>(t.entry));
        }
    }
    Flush();
    ApplyQueuedMoves(deltaTime);
}

void PhysicsWorld::BodyMoved(BodyEntry& b, float deltaTime) {
    const Transform& t = b.rigidbody->transform();
    if (!physics::SameVec(glm::abs(t.lossyScale()), b.scale)) {
        for (ColliderEntry* c : b.colliders)
            MarkPending(*c);
        MarkDirty(b);
        return;
    }
    if (!b.inWorld) return;
    const btTransform pose = physics::ObjectFrame(t) * b.offset;
    if (b.mode == Mode::Kinematic) {
        MoveKinematic(b, pose, deltaTime);
        return;
    }
    btRigidBody& body = *b.body;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    if (b.mode == Mode::Parked) {
        Unpark(b);
    } else {
        dynamics_->updateSingleAabb(&body);
        body.activate(true);
    }
}

void PhysicsWorld::ColliderMoved(ColliderEntry& c) {
    if (c.pending) return;
    const Transform& t = c.collider->transform();
    if (t.parent() != c.parent || !physics::SameVec(glm::abs(t.lossyScale()), c.scale)) {
        MarkPending(c);
        return;
    }
    const btTransform pose = physics::ColliderPose(*c.collider);
    if (c.object) {
        const bool support = !c.body && !physics::IsTrigger(c.object.get()) && parkedCount_ > 0;
        btVector3 oldMin;
        btVector3 oldMax;
        if (support) c.shape.shape->getAabb(c.object->getWorldTransform(), oldMin, oldMax);
        c.object->setWorldTransform(pose);
        RefreshLooseBox(*c.object);
        KeepAwake(c);
        if (support) {
            WakeAround(oldMin, oldMax);
            WakeAround(*c.object);
        }
        return;
    }
    if (!c.body) return;
    BodyEntry& b = *c.body;
    const btTransform local = physics::ObjectFrame(b.rigidbody->transform()).inverse() * pose;
    if (physics::SamePose(local, c.local)) return;
    c.local = local;
    if (!b.compound || c.childIndex < 0) {
        MarkDirty(b);
        return;
    }
    b.compound->updateChildTransform(c.childIndex, b.offset.inverse() * local);
    if (!b.inWorld) return;
    if (b.mode == Mode::Kinematic) {
        RefreshLooseBox(*b.body);
        KeepAwake(b);
    } else {
        dynamics_->updateSingleAabb(b.body.get());
        Wake(b);
    }
}

void PhysicsWorld::ApplyQueuedMoves(float deltaTime) {
    for (BodyEntry* b : moves_) {
        if (!b->inWorld) continue;
        const Transform& t = b->rigidbody->transform();
        const btTransform pose =
            Pose(b->movePosition.value_or(t.position()), b->moveRotation.value_or(t.rotation())) *
            b->offset;
        if (b->mode == Mode::Kinematic) {
            MoveKinematic(*b, pose, deltaTime);
            continue;
        }
        btRigidBody& body = *b->body;
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        if (b->mode == Mode::Parked) {
            Unpark(*b);
        } else {
            dynamics_->updateSingleAabb(&body);
            body.activate(true);
        }
    }
}

void PhysicsWorld::KeepAwake(BodyEntry& kinematic) {
    kinematic.lastMoveStep = stepIndex_;
    kinematic.body->activate(true);
    if (kinematic.awake) return;
    kinematic.awake = true;
    awakeKinematic_.push_back(&kinematic);
}

void PhysicsWorld::KeepAwake(ColliderEntry& object) {
    object.lastMoveStep = stepIndex_;
    object.object->activate(true);
    if (object.awake) return;
    object.awake = true;
    awakeObjects_.push_back(&object);
}

void PhysicsWorld::WakeAround(const btVector3& min, const btVector3& max) {
    if (parkedCount_ == 0) return;
    const btVector3 margin(physics::kWakeMargin, physics::kWakeMargin, physics::kWakeMargin);
    physics::FindParked parked;
    broadphase_->aabbTest(min - margin, max + margin, parked);
    for (BodyEntry* b : parked.found)
        Unpark(*b);
}

void PhysicsWorld::WakeAround(const btCollisionObject& object) {
    btVector3 min;
    btVector3 max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    WakeAround(min, max);
}

}  // namespace engine
