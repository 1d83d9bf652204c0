// Index: the physics world's bodies and colliders, in the sections marked "----":
// registration (add and remove bodies and colliders), body state (mass, kinematic, waking,
// parking, joining the Bullet world), and structure (pending colliders, Flush, attach, detach,
// Rebuild of a body's compound shape, shared shapes).
// Registration of bodies and colliders, body state, and the structure Bullet sees.
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeLimits.h"

namespace engine {

using physics::BodyEntry;
using physics::ColliderEntry;
using physics::ToBt;
using Mode = BodyEntry::Mode;

namespace {

// Drops every copy of the pointer and keeps the order of the rest. A value that is not in the list
// is no error, so callers erase without looking first.
template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    std::erase(list, value);
}

}  // namespace

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& rigidbody) {
    // The entry lives on the heap, so the raw pointers to it (Bullet's user pointer, the
    // rigidbody's entry_, the work lists) stay valid when bodies_ grows or is reordered.
    auto made = std::make_unique<BodyEntry>();
    BodyEntry& b = *made;
    b.physics = this;
    b.rigidbody = &rigidbody;
    b.object = &rigidbody.gameObject();
    b.index = bodies_.size();
    b.mode = rigidbody.isKinematic_ ? Mode::Kinematic : Mode::Dynamic;
    // Stands in as the shape until Rebuild finds colliders. ApplyMass recognises it by its
    // address.
    b.empty = std::make_unique<btEmptyShape>();
    if (!(rigidbody.mass_ > 0)) Report(rigidbody, "mass must be above 0; a tiny mass is used");
    if (rigidbody.drag_ < 0 || rigidbody.angularDrag_ < 0)
        Report(rigidbody, "a negative drag counts as 0");
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rigidbody.mass_, physics::kMinMass),
                                                  nullptr, b.empty.get(), btVector3(1, 1, 1));
    info.m_friction = rigidbody.friction_;
    info.m_linearSleepingThreshold = physics::kLinearSleep;
    info.m_angularSleepingThreshold = physics::kAngularSleep;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(physics::kBodyObject);
    const Transform& t = rigidbody.transform();
    b.scale = glm::abs(t.lossyScale());
    const btTransform frame = physics::ObjectFrame(t);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    if (b.mode != Mode::Kinematic) {
        b.body->setLinearVelocity(ToBt(rigidbody.velocity_));
        b.body->setAngularVelocity(ToBt(rigidbody.angularVelocity_));
        b.lastVelocity = rigidbody.velocity_;
    }
    // FindBody accepts a rigidbody only once entry_ is set, so this is what lets colliders join it
    // at the next flush.
    rigidbody.entry_ = &b;
    ApplySettings(b);
    ApplyMass(b);
    Track(b, t);
    bodies_.push_back(std::move(made));
    // The body is not in the Bullet world yet: Rebuild puts it there at the next Flush, even when
    // it has no colliders.
    MarkDirty(b);
    // Colliders below that were static, or joined a body higher up, now join this one.
    std::vector<Collider*> below;
    rigidbody.gameObject().GetComponentsInChildren<Collider>(below);
    for (Collider* collider : below) {
        if (collider->entry_) MarkPending(*collider->entry_);
    }
}

// Takes the body out of Bullet, cuts every link its colliders have to it, drops it from the work
// lists, and only then frees the entry.
void PhysicsWorld::RemoveBody(Rigidbody& rigidbody) {
    BodyEntry& b = *rigidbody.entry_;
    rigidbody.entry_ = nullptr;
    rigidbody.velocity_ = Vec3(0);
    rigidbody.angularVelocity_ = Vec3(0);
    if (b.inWorld) {
        btVector3 min;
        btVector3 max;
        // The box is read before the removal and used after it, so that neighbours are woken when
        // this body no longer holds them up.
        b.body->getAabb(min, max);
        RemoveFromWorld(b);
        WakeAround(min, max);
    }
    // Must follow RemoveFromWorld, which still needs the old mode to choose how to take the body
    // out.
    if (b.mode == Mode::Parked) --parkedCount_;
    // Its colliders look for a new home at the next flush; the shapes die with the body.
    for (ColliderEntry* c : b.colliders) {
        // Cleared by hand because the entry is about to be freed: at the next flush Detach would
        // otherwise follow this pointer to retire the shape and mark the body dirty.
        c->body = nullptr;
        c->childIndex = -1;
        Untrack(c->tracked);
        MarkPending(*c);
    }
    for (ColliderEntry* c : b.triggers) {
        c->body = nullptr;
        MarkPending(*c);
    }
    // These lists hold raw pointers, so the entry has to leave them before it is destroyed below.
    EraseValue(dirty_, &b);
    EraseValue(awakeKinematic_, &b);
    EraseValue(moves_, &b);
    EraseValue(unparkAfterStep_, &b);
    Untrack(b.tracked);
    const std::size_t index = b.index;
    // The last entry fills the gap, so removal moves one element at most. With five bodies,
    // removing index 1 moves the one at 4 into slot 1 and sets its index to 1. The entry behind
    // `b` is gone after this.
    if (index + 1 != bodies_.size()) {
        bodies_[index] = std::move(bodies_.back());
        bodies_[index]->index = index;
    }
    bodies_.pop_back();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    auto made = std::make_unique<ColliderEntry>();
    ColliderEntry& c = *made;
    c.physics = this;
    c.collider = &collider;
    // Unlike index, which changes when another entry is removed, the serial stays with the entry.
    c.serial = nextSerial_++;
    c.index = colliders_.size();
    collider.entry_ = &c;
    colliders_.push_back(std::move(made));
    // No shape is built here; the next Flush does that in Attach, when the bodies above the
    // collider are known.
    MarkPending(c);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderEntry& c = *collider.entry_;
    collider.entry_ = nullptr;
    // A pending entry must leave the queue, or the next Flush would work on freed memory. The flag
    // guarantees that it is queued once at most.
    if (c.pending) {
        EraseValue(pending_, &c);
        c.pending = false;
    }
    // Bodies resting on a static collider must not hang in the air once it is gone.
    const bool support = c.object && !physics::IsTrigger(c.object.get()) && parkedCount_ > 0;
    btVector3 min;
    btVector3 max;
    // Detach frees both the object and its shape, so the box has to be measured before it. The
    // corners are filled in only when `support` holds, and read only then.
    if (support) c.shape.shape->getAabb(c.object->getWorldTransform(), min, max);
    Detach(c);
    if (support) WakeAround(min, max);
    const std::size_t index = c.index;
    if (index + 1 != colliders_.size()) {
        colliders_[index] = std::move(colliders_.back());
        colliders_[index]->index = index;
    }
    colliders_.pop_back();
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    // Only queues the work: several changes before the next Flush cost one new shape.
    MarkPending(*collider.entry_);
}

void PhysicsWorld::Report(Component& component, const std::string& problem) {
    world_.log().Warning(component.gameObject().Path() + "/" + component.className() + ": " +
                         problem);
}

// ---- body state ---------------------------------------------------------------------------

void PhysicsWorld::ApplySettings(BodyEntry& b) {
    const Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const float dt = world_.time().fixedDeltaTime;
    // The damping is worked out for the current fixed step, so it fits only as long as that step
    // length stays the same.
    body.setDamping(physics::DampingFor(rb.drag_, dt), physics::DampingFor(rb.angularDrag_, dt));
    body.setLinearFactor(physics::Factor(rb.freezePosition()));
    body.setAngularFactor(physics::Factor(rb.freezeRotation()));
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        // Zero gravity alone would not last: Bullet gives a body the world's gravity whenever it
        // is added, unless this flag is set, and bodies are added again at each rebuild and mode
        // change.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

// Sets mass, inertia and collision flags from the mode. Callers change mode, shape and pose first
// and add the body to the world afterwards, since Bullet reads the flags on adding.
void PhysicsWorld::ApplyMass(BodyEntry& b) {
    btRigidBody& body = *b.body;
    if (b.mode == Mode::Kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // Setting mass 0 makes Bullet mark the body as static, so that flag is taken off again in
        // favour of the kinematic one.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        const float mass = std::max(b.rigidbody->mass_, physics::kMinMass);
        btVector3 inertia(1, 1, 1);  // a body without colliders spins like a unit ball
        if (body.getCollisionShape() != b.empty.get())
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        // Has to come before the flags: with a mass above 0 Bullet clears the static flag here,
        // which would undo the one a parked body needs.
        body.setMassProps(mass, inertia);
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        // A parked body keeps its mass: a body that runs into it is answered as by a real one.
        if (b.mode == Mode::Parked) flags |= btCollisionObject::CF_STATIC_OBJECT;
        body.setCollisionFlags(flags);
    }
    // The world-space inertia depends on the body's current rotation, which is why SetKinematic
    // and Rebuild place the body before they call ApplyMass.
    body.updateInertiaTensor();
}

void PhysicsWorld::SetKinematic(BodyEntry& b, bool kinematic) {
    const bool wasInWorld = b.inWorld;
    // Taken out under the old mode and put back under the new one, because both ways through the
    // world depend on the mode. Park and Unpark follow the same order.
    if (wasInWorld) RemoveFromWorld(b);
    if (b.mode == Mode::Parked) --parkedCount_;
    b.mode = kinematic ? Mode::Kinematic : Mode::Dynamic;
    btRigidBody& body = *b.body;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    b.lastVelocity = Vec3(0);
    // It starts from where the scene holds it now.
    const btTransform pose = physics::ObjectFrame(b.rigidbody->transform()) * b.offset;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    // Triangle meshes are kinematic-only; mesh colliders are rebuilt for the new kind.
    for (ColliderEntry* c : b.colliders) {
        if (c->shape.mesh) MarkPending(*c);
    }
    ApplyMass(b);
    if (wasInWorld) AddToWorld(b);
}

// A kinematic body is left alone. A parked one becomes dynamic again and is activated when
// AddToWorld puts it back.
void PhysicsWorld::Wake(BodyEntry& b) {
    if (b.mode == Mode::Parked) {
        Unpark(b);
    } else if (b.mode == Mode::Dynamic) {
        b.body->activate(true);
    }
}

// Turns a dynamic body into one that Bullet treats as static, at rest and with its mass kept.
// Bodies in another mode are left as they are, so parkedCount_ cannot count one twice.
void PhysicsWorld::Park(BodyEntry& b) {
    if (b.mode != Mode::Dynamic) return;
    const bool wasInWorld = b.inWorld;
    if (wasInWorld) RemoveFromWorld(b);
    b.mode = Mode::Parked;
    ++parkedCount_;
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.body->clearForces();
    b.lastVelocity = Vec3(0);
    ApplyMass(b);
    if (wasInWorld) AddToWorld(b);
}

void PhysicsWorld::Unpark(BodyEntry& b) {
    if (b.mode != Mode::Parked) return;
    const bool wasInWorld = b.inWorld;
    if (wasInWorld) RemoveFromWorld(b);
    b.mode = Mode::Dynamic;
    --parkedCount_;
    ApplyMass(b);
    if (wasInWorld) AddToWorld(b);
    // The contacts held while the body was parked are handed on to released_, and the list is
    // emptied so that they are handed on once only.
    released_.insert(released_.end(), b.heldContacts.begin(), b.heldContacts.end());
    b.heldContacts.clear();
}

void PhysicsWorld::QueueMove(BodyEntry& b) {
    // The flag keeps the body in the list once, however often it is moved before the queue is
    // worked off.
    if (b.moveQueued) return;
    b.moveQueued = true;
    moves_.push_back(&b);
}

// Only dynamic bodies go through Bullet's own addRigidBody; parked and kinematic ones take the
// AddHidden path. RemoveFromWorld has to mirror this choice.
void PhysicsWorld::AddToWorld(BodyEntry& b) {
    btRigidBody& body = *b.body;
    b.inWorld = true;
    switch (b.mode) {
        case Mode::Dynamic:
            dynamics_->addRigidBody(&body, physics::kDynamicGroup, physics::kEveryGroup);
            body.activate(true);
            break;
        case Mode::Parked:
            AddHidden(body, physics::kParkedGroup);
            break;
        case Mode::Kinematic:
            AddHidden(body, physics::kKinematicGroup);
            KeepAwake(b);  // one step, to see what it was placed among
            break;
    }
}

// Chooses the way out by the current mode, so it must run before the mode is changed, and only
// while the body is in the world.
void PhysicsWorld::RemoveFromWorld(BodyEntry& b) {
    if (b.mode == Mode::Dynamic) {
        dynamics_->removeRigidBody(b.body.get());
    } else {
        RemoveHidden(*b.body);
    }
    b.inWorld = false;
    if (b.awake) {
        b.awake = false;
        EraseValue(awakeKinematic_, &b);
    }
}

// ---- structure ----------------------------------------------------------------------------

void PhysicsWorld::MarkPending(ColliderEntry& c) {
    if (c.pending) return;
    c.pending = true;
    pending_.push_back(&c);
}

void PhysicsWorld::MarkDirty(BodyEntry& b) {
    if (b.dirty) return;
    b.dirty = true;
    dirty_.push_back(&b);
}

// Brings Bullet up to date in a fixed order: detach all queued colliders, attach them again, then
// rebuild the bodies this touched. Three changed colliders on one body cause three detachments and
// attachments, but a single Rebuild.
void PhysicsWorld::Flush() {
    TakeInMeshes();
    if (pending_.empty() && dirty_.empty()) return;
    std::vector<ColliderEntry*> attaching;
    // The batch is swapped out, so whatever is queued once an entry's flag is cleared lands in the
    // fresh list and waits for the next flush.
    attaching.swap(pending_);
    for (ColliderEntry* c : attaching)
        Detach(*c);
    for (ColliderEntry* c : attaching) {
        c->pending = false;
        Attach(*c);
    }
    std::vector<BodyEntry*> rebuilding;
    // Taken only now because both Detach and Attach mark bodies dirty.
    rebuilding.swap(dirty_);
    for (BodyEntry* b : rebuilding) {
        b->dirty = false;
        Rebuild(*b);
    }
}

// Undoes Attach in either form: a collider with its own Bullet object, or one that is part of a
// body's shape. For one that is neither, only the fields are reset.
void PhysicsWorld::Detach(ColliderEntry& c) {
    if (c.object) {
        if (c.awake) {
            c.awake = false;
            EraseValue(awakeObjects_, &c);
        }
        RemoveHidden(*c.object);
        c.object.reset();
        if (c.body) EraseValue(c.body->triggers, &c);
    } else if (c.body) {
        EraseValue(c.body->colliders, &c);
        // The body's shape still points at it until the body is rebuilt.
        c.body->retired.push_back(std::move(c.shape));
        MarkDirty(*c.body);
    }
    Untrack(c.tracked);
    c.body = nullptr;
    c.childIndex = -1;
    // An object of its own used the shape through a raw pointer, so the shape is let go only after
    // that object is destroyed.
    c.shape = {};
}

// Searches from the collider's own object upwards and takes the first registered body. A Rigidbody
// without an entry is passed over, so a body further up can still be found.
BodyEntry* PhysicsWorld::FindBody(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent()) {
        const Rigidbody* rigidbody = t->gameObject().GetComponent<Rigidbody>();
        if (rigidbody && rigidbody->entry_) return rigidbody->entry_;
    }
    return nullptr;
}

void PhysicsWorld::Attach(ColliderEntry& c) {
    Collider& collider = *c.collider;
    const Transform& t = collider.transform();
    BodyEntry* body = FindBody(collider);
    c.parent = t.parent();
    c.scale = glm::abs(t.lossyScale());
    // Convex shapes are asked for on parked bodies too, since those can turn dynamic without a new
    // shape. Triggers are exempt even on a dynamic body.
    ShapeRequest request{c.scale, body && body->mode != Mode::Kinematic && !collider.isTrigger_,
                         this};
    std::string problem;
    c.shape = collider.BuildShape(request, problem);
    // Warns once per entry, so a collider that is built again and again does not fill the log.
    if (!problem.empty() && !c.reported) {
        c.reported = true;
        Report(collider, problem);
    }
    // The collider stays registered without object or body; the next time it is marked pending,
    // the build is tried again.
    if (!c.shape.shape) return;
    c.shape.shape = Share(std::move(c.shape.shape));
    const btTransform pose = physics::ColliderPose(collider);
    // A trigger gets its own object even when it has a body, and stays out of the body's shape and
    // mass. A solid collider gets one only when no body was found.
    if (collider.isTrigger_ || !body) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(c.shape.shape.get());
        object->setWorldTransform(pose);
        object->setInterpolationWorldTransform(pose);
        object->setUserPointer(&c);
        object->setUserIndex(physics::kColliderObject);
        object->setFriction(physics::kFriction);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (collider.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        const int group = !collider.isTrigger_ ? physics::kStaticGroup
                          : body               ? physics::kBodyTriggerGroup
                                               : physics::kStaticTriggerGroup;
        AddHidden(*object, group);
        c.object = std::move(object);
        c.body = body;
        if (body) body->triggers.push_back(&c);
        if (collider.isTrigger_) {
            KeepAwake(c);  // one step, to see what already stands inside it
        } else if (parkedCount_ > 0) {
            WakeAround(*c.object);
        }
        Track(c, t);
        return;
    }
    c.body = body;
    body->colliders.push_back(&c);
    MarkDirty(*body);
    // The collider's pose in the frame of the body's object, not of the mass centre; Rebuild does
    // that conversion once it knows the centre.
    c.local = physics::ObjectFrame(body->rigidbody->transform()).inverse() * pose;
    // A collider on a child can move against its body; one on the body's object cannot.
    if (&collider.gameObject() != &body->rigidbody->gameObject()) Track(c, t);
}

// Builds the body's shape from its attached colliders, places it at the object's current pose and
// puts it into the world. The velocities are left alone, so a moving body keeps moving.
void PhysicsWorld::Rebuild(BodyEntry& b) {
    if (b.inWorld) RemoveFromWorld(b);
    const Transform& t = b.rigidbody->transform();
    b.scale = glm::abs(t.lossyScale());
    btCollisionShape* shape = b.empty.get();
    std::unique_ptr<btCompoundShape> compound;
    b.offset.setIdentity();
    if (b.colliders.size() == 1 &&
        &b.colliders.front()->collider->gameObject() == &b.rigidbody->gameObject()) {
        // One collider on the body's own object: Bullet simulates its shape directly.
        ColliderEntry& c = *b.colliders.front();
        shape = c.shape.shape.get();
        b.offset = c.local;
        c.childIndex = 0;
    } else if (!b.colliders.empty()) {
        // The mass centre: the colliders' centres, weighted by the volume of their boxes.
        btVector3 sum(0, 0, 0);
        btScalar weight = 0;
        for (ColliderEntry* c : b.colliders) {
            btVector3 min;
            btVector3 max;
            // Measured without a pose, so this is the box in the shape's own axes.
            c->shape.shape->getAabb(btTransform::getIdentity(), min, max);
            const btVector3 extent = max - min;
            // The floor keeps the total weight above 0 when all the shapes are flat.
            const btScalar volume = std::max(extent.x() * extent.y() * extent.z(), btScalar(1e-9));
            sum += c->local.getOrigin() * volume;
            weight += volume;
        }
        // Boxes of volume 1 at x = 0 and volume 3 at x = 4 give 12 / 4, a centre at x = 3.
        b.offset.setOrigin(sum / weight);
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
        const btTransform toChild = b.offset.inverse();
        for (std::size_t i = 0; i < b.colliders.size(); ++i) {
            ColliderEntry& c = *b.colliders[i];
            // Children are placed relative to the mass centre: with the centre at x = 3, colliders
            // at 0 and 4 end up at -3 and 1.
            compound->addChildShape(toChild * c.local, c.shape.shape.get());
            c.childIndex = static_cast<int>(i);
        }
        shape = compound.get();
    }
    // The order matters: the body gets its new shape first, then the old compound is dropped, and
    // last the retired shapes that compound pointed to.
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);
    b.retired.clear();
    b.centred = b.offset == btTransform::getIdentity();
    // Lists each other object that carries one of the colliders once: two colliders on the same
    // child give one entry, and the body's own object is left out.
    b.colliderObjects.clear();
    for (const ColliderEntry* c : b.colliders) {
        const GameObject* object = &c->collider->gameObject();
        if (object != b.object && std::find(b.colliderObjects.begin(), b.colliderObjects.end(),
                                            object) == b.colliderObjects.end())
            b.colliderObjects.push_back(object);
    }
    b.listenStep = -1;
    const btTransform pose = physics::ObjectFrame(t) * b.offset;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    ApplyMass(b);
    AddToWorld(b);
}

// A primitive already built at the same size is used in place of `built`; other shapes are
// kept as they are.
std::shared_ptr<btCollisionShape> PhysicsWorld::Share(std::shared_ptr<btCollisionShape> built) {
    // Type, axis and sizes together identify a primitive. The margin sits in the last slot, and
    // slots a type does not use stay 0.
    ShapeKey key{built->getShapeType(), 0, {0, 0, 0, built->getMargin()}};
    switch (key.type) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half =
                static_cast<const btBoxShape&>(*built).getHalfExtentsWithMargin();
            key.size = {half.x(), half.y(), half.z(), built->getMargin()};
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            key.size[0] = static_cast<const btSphereShape&>(*built).getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(*built);
            // Bullet's capsules along X, Y and Z share one type, so the axis has to be part of the
            // key.
            key.axis = capsule.getUpAxis();
            key.size[0] = capsule.getRadius();
            key.size[1] = capsule.getHalfHeight();
            break;
        }
        default:
            return built;
    }
    // A size that is not a number would break the map's order.
    if (!std::all_of(key.size.begin(), key.size.end(), [](float v) { return std::isfinite(v); }))
        return built;
    // The map holds weak pointers, so it keeps no shape alive. A new or expired slot fails to lock
    // and is filled with `built`. Since colliders share the result, a shape must not be altered in
    // place.
    std::weak_ptr<btCollisionShape>& slot = shapes_[key];
    if (std::shared_ptr<btCollisionShape> shared = slot.lock()) return shared;
    slot = built;
    if (shapes_.size() >= pruneShapesAt_) {
        std::erase_if(shapes_, [](const auto& entry) { return entry.second.expired(); });
        // The limit grows with what is left, so the full sweep stays rare: with 10 live shapes the
        // next one comes at 84 entries.
        pruneShapesAt_ = 2 * shapes_.size() + 64;
    }
    return built;
}

}  // namespace engine
