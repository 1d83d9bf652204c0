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
    dynamics_->updateSingleAabb(&body);
    KeepAwake(b);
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
    tracked.transform->Watch();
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
    gone->Unwatch();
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
    world_.scene().TakeMovedTransforms(movedScratch_);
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
        dynamics_->updateSingleAabb(c.object.get());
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
    dynamics_->updateSingleAabb(b.body.get());
    if (b.mode == Mode::Kinematic) {
        KeepAwake(b);
    } else {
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
