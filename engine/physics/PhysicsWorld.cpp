#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <LinearMath/btTransformUtil.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <compare>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeLimits.h"

namespace engine {

namespace physics {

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

namespace {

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

int MaskOf(int group) {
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

ColliderEntry* AsCollider(const btCollisionObject* object) {
    return object->getUserIndex() == kColliderObject
               ? static_cast<ColliderEntry*>(object->getUserPointer())
               : nullptr;
}

BodyEntry* AsBody(const btCollisionObject* object) {
    return object->getUserIndex() == kBodyObject ? static_cast<BodyEntry*>(object->getUserPointer())
                                                 : nullptr;
}

// The body an object belongs to: itself, or the one a trigger rides with.
const BodyEntry* OwnerOf(const btCollisionObject* object) {
    if (const BodyEntry* body = AsBody(object)) return body;
    if (const ColliderEntry* collider = AsCollider(object)) return collider->body;
    return nullptr;
}

int LayerOf(const btCollisionObject* object) {
    if (const ColliderEntry* collider = AsCollider(object))
        return collider->collider->gameObject().layer();
    if (const BodyEntry* body = AsBody(object)) return body->rigidbody->gameObject().layer();
    return 0;
}

bool InMask(int mask, int layer) {
    return ((static_cast<std::uint32_t>(mask) >> layer) & 1u) != 0;
}

bool IsTrigger(const btCollisionObject* object) {
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// The collider of `object` that a contact or hit refers to. A compound body names its child
// with part -1 and the child's index; a triangle mesh inside a compound reports its own part
// and triangle instead, so it is taken to be the body's first triangle mesh.
ColliderEntry* ColliderOf(const btCollisionObject* object, int part, int index) {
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

PairKey KeyOf(const ColliderEntry& a, const ColliderEntry& b) {
    return a.serial < b.serial ? PairKey{a.serial, b.serial} : PairKey{b.serial, a.serial};
}

btTransform ObjectFrame(const Transform& t) {
    return Pose(t.position(), t.rotation());
}

btTransform ColliderPose(const Collider& collider) {
    const Transform& t = collider.transform();
    return Pose(t.TransformPoint(collider.shapeCenter()), t.rotation());
}

bool SameVec(const Vec3& a, const Vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(kSameEpsilon)));
}

bool SamePose(const btTransform& a, const btTransform& b) {
    if (a.getOrigin().distance2(b.getOrigin()) > kSameEpsilon * kSameEpsilon) return false;
    const btQuaternion qa = a.getRotation();
    const btQuaternion qb = b.getRotation();
    return std::abs(qa.dot(qb)) > 1 - kSameEpsilon;
}

btVector3 Factor(glm::bvec3 frozen) {
    return btVector3(frozen.x ? 0 : 1, frozen.y ? 0 : 1, frozen.z ? 0 : 1);
}

// Bullet damps by (1 - d)^dt each step; a drag shrinks the velocity by 1 / (1 + drag * dt).
btScalar DampingFor(float drag, float dt) {
    if (!(drag > 0)) return 0;
    const double kept = std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt);
    return static_cast<btScalar>(std::clamp(1.0 - kept, 0.0, 1.0));
}

// Drops pairs that the filter now refuses.
class DropRefused : public btOverlapCallback {
public:
    explicit DropRefused(const btOverlapFilterCallback& filter) : filter_(filter) {}
    bool processOverlap(btBroadphasePair& pair) override {
        return !filter_.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
    }

private:
    const btOverlapFilterCallback& filter_;
};

class DropAll : public btOverlapCallback {
public:
    bool processOverlap(btBroadphasePair&) override { return true; }
};

// Pairs `self` with every proxy its box overlaps; the pair cache's filter still decides.
class PairWith : public btBroadphaseAabbCallback {
public:
    PairWith(btBroadphaseProxy* self, btOverlappingPairCache& cache) : self_(self), cache_(cache) {}
    bool process(const btBroadphaseProxy* other) override {
        if (other != self_) cache_.addOverlappingPair(self_, const_cast<btBroadphaseProxy*>(other));
        return true;
    }

private:
    btBroadphaseProxy* self_;
    btOverlappingPairCache& cache_;
};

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

// Ray and overlap queries see solid colliders on the masked layers.
bool QueryAccepts(const btBroadphaseProxy* proxy, int mask) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (IsTrigger(object)) return false;
    if (const ColliderEntry* collider = AsCollider(object))
        return InMask(mask, collider->collider->gameObject().layer());
    // A body's colliders may sit on several layers: each hit is checked on its own.
    return AsBody(object) != nullptr;
}

class ClosestHit : public btCollisionWorld::RayResultCallback {
public:
    explicit ClosestHit(int mask) : mask_(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const btCollisionWorld::LocalShapeInfo* info = result.m_localShapeInfo;
        ColliderEntry* collider =
            ColliderOf(result.m_collisionObject, info ? info->m_shapePart : -1,
                       info ? info->m_triangleIndex : -1);
        if (!collider || !InMask(mask_, collider->collider->gameObject().layer()))
            return m_closestHitFraction;
        hit = collider;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() *
                                          result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    ColliderEntry* hit = nullptr;
    btVector3 normal{0, 0, 0};

private:
    int mask_;
};

class Overlaps : public btCollisionWorld::ContactResultCallback {
public:
    Overlaps(const btCollisionObject& probe, int mask) : probe_(probe), mask_(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int partA,
                             int indexA, const btCollisionObjectWrapper* b, int partB,
                             int indexB) override {
        if (point.getDistance() > 0) return 0;
        const bool probeFirst = a->getCollisionObject() == &probe_;
        ColliderEntry* collider = probeFirst ? ColliderOf(b->getCollisionObject(), partB, indexB)
                                             : ColliderOf(a->getCollisionObject(), partA, indexA);
        if (collider && InMask(mask_, collider->collider->gameObject().layer()))
            found.push_back(collider);
        return 0;
    }

    std::vector<ColliderEntry*> found;

private:
    const btCollisionObject& probe_;
    int mask_;
};

}  // namespace

// Keeps apart the pairs that the layer matrix ignores, and a body from its own triggers.
class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const PhysicsWorld& physics) : physics_(physics) {}

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
        const BodyEntry* owner = OwnerOf(objectA);
        if (owner && owner == OwnerOf(objectB)) return false;
        return !physics_.ignoresAnyLayers() ||
               !physics_.GetIgnoreLayerCollision(LayerOf(objectA), LayerOf(objectB));
    }

private:
    const PhysicsWorld& physics_;
};

}  // namespace physics

using physics::BodyEntry;
using physics::ColliderEntry;
using physics::PairKey;
using physics::Pose;
using physics::ToBt;
using physics::ToQuat;
using physics::ToVec3;
using Mode = BodyEntry::Mode;

namespace {

bool ValidLayer(int layer) {
    return layer >= 0 && layer < PhysicsWorld::kLayerCount;
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    std::erase(list, value);
}

}  // namespace

// ---- set-up -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), meshes_(MeshLibraryOf(world)) {
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
    CreateBulletWorld();
}

PhysicsWorld::~PhysicsWorld() {
    DestroyBulletWorld();
}

void PhysicsWorld::CreateBulletWorld() {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), configuration_.get());
    dynamics_->setGravity(ToBt(gravity_));
    // Resting objects keep their boxes; what moves is refreshed one by one.
    dynamics_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<physics::LayerFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
}

void PhysicsWorld::DestroyBulletWorld() {
    if (!dynamics_) return;
    // Dropping every pair first makes each removal below cheap.
    physics::DropAll all;
    broadphase_->getOverlappingPairCache()->processAllOverlappingPairs(&all, dispatcher_.get());
    for (auto& body : bodies_) {
        if (body->inWorld) RemoveFromWorld(*body);
    }
    for (auto& collider : colliders_) {
        if (collider->object) RemoveHidden(*collider->object);
    }
    dynamics_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
    filter_.reset();
}

// The whole scene goes: drop everything at once rather than body by body.
void PhysicsWorld::ForgetAll() {
    DestroyBulletWorld();
    for (auto& body : bodies_)
        body->rigidbody->entry_ = nullptr;
    for (auto& collider : colliders_)
        collider->collider->entry_ = nullptr;
    bodies_.clear();
    colliders_.clear();
    for (const physics::Tracked& t : tracked_)
        t.transform->Unwatch();
    tracked_.clear();
    trackedBy_.clear();
    pending_.clear();
    dirty_.clear();
    awakeKinematic_.clear();
    awakeObjects_.clear();
    moves_.clear();
    unparkAfterStep_.clear();
    touching_.clear();
    released_.clear();
    parkedCount_ = 0;
    CreateBulletWorld();
}

void PhysicsWorld::SceneUnloading(Scene&) {
    ForgetAll();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    gravity_ = gravity;
    dynamics_->setGravity(ToBt(gravity));
}

// ---- layers -------------------------------------------------------------------------------

void PhysicsWorld::SetLayerName(int layer, std::string name) {
    if (!ValidLayer(layer)) {
        world_.log().Error("SetLayerName: layer " + std::to_string(layer) + " is outside 0-31");
        return;
    }
    layerNames_[static_cast<std::size_t>(layer)] = std::move(name);
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i) {
        if (layerNames_[static_cast<std::size_t>(i)] == name) return i;
    }
    return -1;
}

std::string PhysicsWorld::LayerToName(int layer) const {
    return ValidLayer(layer) ? layerNames_[static_cast<std::size_t>(layer)] : std::string();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (ignored_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        world_.log().Error("IgnoreLayerCollision: layers " + std::to_string(a) + " and " +
                           std::to_string(b) + " must be 0-31");
        return;
    }
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    const std::uint32_t bitA = 1u << a;
    const std::uint32_t bitB = 1u << b;
    auto& rowA = ignored_[static_cast<std::size_t>(a)];
    auto& rowB = ignored_[static_cast<std::size_t>(b)];
    rowA = ignore ? (rowA | bitB) : (rowA & ~bitB);
    rowB = ignore ? (rowB | bitA) : (rowB & ~bitA);
    ignoredPairs_ += ignore ? 1 : -1;
    btOverlappingPairCache& cache = *broadphase_->getOverlappingPairCache();
    if (ignore) {
        physics::DropRefused drop(*filter_);
        cache.processAllOverlappingPairs(&drop, dispatcher_.get());
        return;
    }
    // Objects already overlapping would otherwise meet only once they move apart and back.
    auto pairUp = [&](btCollisionObject& object) {
        const int layer = physics::LayerOf(&object);
        if (layer != a && layer != b) return;
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        physics::PairWith pair(proxy, cache);
        broadphase_->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, pair);
    };
    for (auto& body : bodies_) {
        if (body->inWorld) pairUp(*body->body);
    }
    for (auto& collider : colliders_) {
        if (collider->object) pairUp(*collider->object);
    }
}

// ---- queries ------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask) {
    Flush();
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance > 0)) return false;
    const Vec3 unit = direction / length;
    float reach = maxDistance;
    if (std::isinf(maxDistance)) {
        // An endless ray ends where the world's objects end.
        btVector3 min;
        btVector3 max;
        broadphase_->getBroadphaseAabb(min, max);
        float farthest = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 c((corner & 1) ? max.x() : min.x(), (corner & 2) ? max.y() : min.y(),
                         (corner & 4) ? max.z() : min.z());
            farthest = std::max(farthest, glm::length(c - origin));
        }
        reach = farthest + 1;
    }
    if (!std::isfinite(reach)) return false;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * reach);
    physics::ClosestHit closest(layerMask);
    dynamics_->rayTest(from, to, closest);
    if (!closest.hit) return false;
    Collider& collider = *closest.hit->collider;
    hit.distance = reach * closest.m_closestHitFraction;
    hit.point = origin + unit * hit.distance;
    hit.normal = ToVec3(closest.normal.normalized());
    hit.collider = &collider;
    hit.rigidbody = collider.attachedRigidbody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &collider.transform();
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius,
                                                   int layerMask) {
    Flush();
    if (!(radius >= 0)) return {};
    btSphereShape sphere(std::max(radius, physics::kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(center, Quat(1, 0, 0, 0)));
    physics::Overlaps overlaps(probe, layerMask);
    dynamics_->contactTest(&probe, overlaps);
    std::vector<ColliderEntry*>& found = overlaps.found;
    std::sort(found.begin(), found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Collider*> result;
    result.reserve(found.size());
    for (ColliderEntry* entry : found)
        result.push_back(entry->collider);
    return result;
}

// ---- meshes -------------------------------------------------------------------------------

bool PhysicsWorld::RegisterMesh(const std::string& name, std::vector<Vec3> vertices,
                                std::vector<int> indices) {
    MeshData mesh;
    mesh.vertices.reserve(vertices.size());
    for (const Vec3& position : vertices)
        mesh.vertices.push_back({position, Vec3(0), Vec2(0)});
    mesh.indices.reserve(indices.size());
    for (int index : indices) {
        if (index < 0) {
            world_.log().Error("RegisterMesh \"" + name + "\": index " + std::to_string(index) +
                               " outside the " + std::to_string(vertices.size()) +
                               " vertices; not registered");
            return false;
        }
        mesh.indices.push_back(static_cast<std::uint32_t>(index));
    }
    if (CheckMesh(mesh).empty()) ComputeNormals(mesh);
    return meshes_.RegisterMesh(name, std::move(mesh));
}

std::shared_ptr<const physics::PhysicsMesh> PhysicsWorld::FindMesh(const std::string& name) const {
    std::shared_ptr<const MeshData> data = meshes_.Find(name);
    if (!data) return nullptr;
    BuiltMesh& built = built_[name];
    if (built.from != data) {
        built.from = data;
        built.mesh = std::make_shared<const physics::PhysicsMesh>(*data);
    }
    return built.mesh;
}

// Colliders naming a mesh registered since the last look are rebuilt.
void PhysicsWorld::TakeInMeshes() {
    const std::vector<std::string>& names = meshes_.registrations();
    if (meshesSeen_ == names.size()) return;
    for (; meshesSeen_ < names.size(); ++meshesSeen_) {
        const std::string& name = names[meshesSeen_];
        for (auto& entry : colliders_) {
            const auto* mesh = dynamic_cast<const MeshCollider*>(entry->collider);
            if (mesh && mesh->mesh() == name) {
                entry->reported = false;
                MarkPending(*entry);
            }
        }
    }
}

std::size_t PhysicsWorld::simulatedBodyCount() const {
    return static_cast<std::size_t>(dynamics_->getNonStaticRigidBodies().size());
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& rigidbody) {
    auto made = std::make_unique<BodyEntry>();
    BodyEntry& b = *made;
    b.physics = this;
    b.rigidbody = &rigidbody;
    b.index = bodies_.size();
    b.mode = rigidbody.isKinematic_ ? Mode::Kinematic : Mode::Dynamic;
    b.empty = std::make_unique<btEmptyShape>();
    if (!(rigidbody.mass_ > 0)) Report(rigidbody, "mass must be above 0; a tiny mass is used");
    if (rigidbody.drag_ < 0 || rigidbody.angularDrag_ < 0)
        Report(rigidbody, "a negative drag counts as 0");
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rigidbody.mass_, physics::kMinMass),
                                                  nullptr, b.empty.get(), btVector3(1, 1, 1));
    info.m_friction = physics::kFriction;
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
    rigidbody.entry_ = &b;
    ApplySettings(b);
    ApplyMass(b);
    Track(&b, true, t, b.tracked);
    bodies_.push_back(std::move(made));
    MarkDirty(b);
    // Colliders below that were static, or joined a body higher up, now join this one.
    std::vector<Collider*> below;
    rigidbody.gameObject().GetComponentsInChildren<Collider>(below);
    for (Collider* collider : below) {
        if (collider->entry_) MarkPending(*collider->entry_);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rigidbody) {
    BodyEntry& b = *rigidbody.entry_;
    rigidbody.entry_ = nullptr;
    rigidbody.velocity_ = Vec3(0);
    rigidbody.angularVelocity_ = Vec3(0);
    if (b.inWorld) {
        btVector3 min;
        btVector3 max;
        b.body->getAabb(min, max);
        RemoveFromWorld(b);
        WakeAround(min, max);
    }
    if (b.mode == Mode::Parked) --parkedCount_;
    // Its colliders look for a new home at the next flush; the shapes die with the body.
    for (ColliderEntry* c : b.colliders) {
        c->body = nullptr;
        c->childIndex = -1;
        Untrack(c->tracked);
        MarkPending(*c);
    }
    for (ColliderEntry* c : b.triggers) {
        c->body = nullptr;
        MarkPending(*c);
    }
    EraseValue(dirty_, &b);
    EraseValue(awakeKinematic_, &b);
    EraseValue(moves_, &b);
    EraseValue(unparkAfterStep_, &b);
    Untrack(b.tracked);
    const std::size_t index = b.index;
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
    c.serial = nextSerial_++;
    c.index = colliders_.size();
    collider.entry_ = &c;
    colliders_.push_back(std::move(made));
    MarkPending(c);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderEntry& c = *collider.entry_;
    collider.entry_ = nullptr;
    if (c.pending) {
        EraseValue(pending_, &c);
        c.pending = false;
    }
    // Bodies resting on a static collider must not hang in the air once it is gone.
    const bool support = c.object && !physics::IsTrigger(c.object.get()) && parkedCount_ > 0;
    btVector3 min;
    btVector3 max;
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
    body.setDamping(physics::DampingFor(rb.drag_, dt), physics::DampingFor(rb.angularDrag_, dt));
    body.setLinearFactor(physics::Factor(rb.freezePosition()));
    body.setAngularFactor(physics::Factor(rb.freezeRotation()));
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::ApplyMass(BodyEntry& b) {
    btRigidBody& body = *b.body;
    if (b.mode == Mode::Kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        const float mass = std::max(b.rigidbody->mass_, physics::kMinMass);
        btVector3 inertia(1, 1, 1);  // a body without colliders spins like a unit ball
        if (body.getCollisionShape() != b.empty.get())
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        // A parked body keeps its mass: a body that runs into it is answered as by a real one.
        if (b.mode == Mode::Parked) flags |= btCollisionObject::CF_STATIC_OBJECT;
        body.setCollisionFlags(flags);
    }
    body.updateInertiaTensor();
}

void PhysicsWorld::SetKinematic(BodyEntry& b, bool kinematic) {
    const bool wasInWorld = b.inWorld;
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

void PhysicsWorld::Wake(BodyEntry& b) {
    if (b.mode == Mode::Parked) {
        Unpark(b);
    } else if (b.mode == Mode::Dynamic) {
        b.body->activate(true);
    }
}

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
    released_.insert(released_.end(), b.heldContacts.begin(), b.heldContacts.end());
    b.heldContacts.clear();
}

void PhysicsWorld::QueueMove(BodyEntry& b) {
    if (b.moveQueued) return;
    b.moveQueued = true;
    moves_.push_back(&b);
}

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

void PhysicsWorld::Flush() {
    TakeInMeshes();
    if (pending_.empty() && dirty_.empty()) return;
    std::vector<ColliderEntry*> attaching;
    attaching.swap(pending_);
    for (ColliderEntry* c : attaching)
        Detach(*c);
    for (ColliderEntry* c : attaching) {
        c->pending = false;
        Attach(*c);
    }
    std::vector<BodyEntry*> rebuilding;
    rebuilding.swap(dirty_);
    for (BodyEntry* b : rebuilding) {
        b->dirty = false;
        Rebuild(*b);
    }
}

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
    c.shape = {};
}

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
    ShapeRequest request{c.scale, body && body->mode != Mode::Kinematic && !collider.isTrigger_,
                         this};
    std::string problem;
    c.shape = collider.BuildShape(request, problem);
    if (!problem.empty() && !c.reported) {
        c.reported = true;
        Report(collider, problem);
    }
    if (!c.shape.shape) return;
    const btTransform pose = physics::ColliderPose(collider);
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
        Track(&c, false, t, c.tracked);
        return;
    }
    c.body = body;
    body->colliders.push_back(&c);
    MarkDirty(*body);
    c.local = physics::ObjectFrame(body->rigidbody->transform()).inverse() * pose;
    // A collider on a child can move against its body; one on the body's object cannot.
    if (&collider.gameObject() != &body->rigidbody->gameObject()) Track(&c, false, t, c.tracked);
}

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
            c->shape.shape->getAabb(btTransform::getIdentity(), min, max);
            const btVector3 extent = max - min;
            const btScalar volume = std::max(extent.x() * extent.y() * extent.z(), btScalar(1e-9));
            sum += c->local.getOrigin() * volume;
            weight += volume;
        }
        b.offset.setOrigin(sum / weight);
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
        const btTransform toChild = b.offset.inverse();
        for (std::size_t i = 0; i < b.colliders.size(); ++i) {
            ColliderEntry& c = *b.colliders[i];
            compound->addChildShape(toChild * c.local, c.shape.shape.get());
            c.childIndex = static_cast<int>(i);
        }
        shape = compound.get();
    }
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);
    b.retired.clear();
    const btTransform pose = physics::ObjectFrame(t) * b.offset;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    ApplyMass(b);
    AddToWorld(b);
}

// ---- the step -----------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float deltaTime) {
    TakeInMoves(deltaTime);
    SettleAwake();
    dynamics_->stepSimulation(deltaTime, 0, deltaTime);
    std::vector<physics::PendingEvent> events = FindNewContacts();
    WriteBack();
    ++stepIndex_;
    Deliver(events);
}

// Static colliders, triggers, kinematic and parked bodies live in the broadphase only: Bullet
// finds their pairs and collides them, but its per-object loops over the world never see them.
void PhysicsWorld::AddHidden(btCollisionObject& object, int group) {
    btVector3 min;
    btVector3 max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    // The margin Bullet gives every object it refreshes itself.
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                           gContactBreakingThreshold);
    object.setBroadphaseHandle(broadphase_->createProxy(
        min - margin, max + margin, object.getCollisionShape()->getShapeType(), &object, group,
        physics::MaskOf(group), dispatcher_.get()));
    // Static for Bullet's islands and solver, whatever it was before.
    object.setIslandTag(-1);
    object.setCompanionId(-1);
    object.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::RemoveHidden(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    broadphase_->destroyProxy(proxy, dispatcher_.get());
    object.setBroadphaseHandle(nullptr);
}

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

void PhysicsWorld::Track(void* entry, bool isBody, const Transform& transform, int& slot) {
    slot = static_cast<int>(tracked_.size());
    tracked_.push_back({&transform, transform.version(), entry, isBody});
    trackedBy_.emplace(&transform, slot);
    transform.Watch();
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
        if (moved.isBody) {
            static_cast<BodyEntry*>(moved.entry)->tracked = slot;
        } else {
            static_cast<ColliderEntry*>(moved.entry)->tracked = slot;
        }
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
        if (t.isBody) {
            BodyMoved(*static_cast<BodyEntry*>(t.entry), deltaTime);
        } else {
            ColliderMoved(*static_cast<ColliderEntry*>(t.entry));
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

std::vector<physics::PendingEvent> PhysicsWorld::FindNewContacts() {
    std::vector<physics::ManifoldItem>& items = items_;
    items.clear();
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& p = m->getContactPoint(0);
        ColliderEntry* a = physics::ColliderOf(m->getBody0(), p.m_partId0, p.m_index0);
        ColliderEntry* b = physics::ColliderOf(m->getBody1(), p.m_partId1, p.m_index1);
        if (!a || !b || a == b) continue;
        const bool trigger = physics::IsTrigger(m->getBody0()) || physics::IsTrigger(m->getBody1());
        const float limit = trigger ? 0 : physics::kTouchDistance;
        bool touching = false;
        for (int k = 0; k < points && !touching; ++k)
            touching = m->getContactPoint(k).getDistance() <= limit;
        const bool aFirst = a->serial < b->serial;
        items.push_back(
            {physics::KeyOf(*a, *b), m, aFirst ? a : b, aFirst ? b : a, aFirst, touching});
        if (!touching || trigger) continue;
        // A parked body that something moving runs into joins the simulation again.
        BodyEntry* body0 = physics::AsBody(m->getBody0());
        BodyEntry* body1 = physics::AsBody(m->getBody1());
        auto moving = [](const BodyEntry* e) {
            return e && e->mode != Mode::Parked && e->body->isActive();
        };
        if (body0 && body0->mode == Mode::Parked && moving(body1))
            unparkAfterStep_.push_back(body0);
        if (body1 && body1->mode == Mode::Parked && moving(body0))
            unparkAfterStep_.push_back(body1);
    }
    std::sort(items.begin(), items.end(),
              [](const physics::ManifoldItem& x, const physics::ManifoldItem& y) {
                  return x.key < y.key;
              });
    if (!released_.empty()) {
        touching_.insert(touching_.end(), released_.begin(), released_.end());
        released_.clear();
        std::sort(touching_.begin(), touching_.end());
        touching_.erase(std::unique(touching_.begin(), touching_.end()), touching_.end());
    }
    std::vector<physics::PendingEvent> events;
    std::vector<PairKey> now;
    now.reserve(items.size());
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i;
        bool touchingNow = false;
        while (end < items.size() && items[end].key == items[i].key) {
            touchingNow = touchingNow || items[end].touching;
            ++end;
        }
        const PairKey key = items[i].key;
        const bool before = std::binary_search(touching_.begin(), touching_.end(), key);
        if (touchingNow || before) now.push_back(key);
        if (touchingNow && !before) events.push_back(MakeEvent(i, end));
        i = end;
    }
    touching_.swap(now);
    return events;
}

physics::PendingEvent PhysicsWorld::MakeEvent(std::size_t begin, std::size_t end) const {
    const physics::ManifoldItem& item = items_[begin];
    auto velocityOf = [](const ColliderEntry& c) {
        if (!c.body) return Vec3(0);
        if (c.body->mode == Mode::Kinematic) return ToVec3(c.body->body->getLinearVelocity());
        return c.body->lastVelocity;
    };
    physics::PendingEvent e;
    e.first = Ref<Collider>(item.first->collider);
    e.second = Ref<Collider>(item.second->collider);
    e.trigger = physics::IsTrigger(item.manifold->getBody0()) ||
                physics::IsTrigger(item.manifold->getBody1());
    e.firstVelocity = velocityOf(*item.first);
    e.secondVelocity = velocityOf(*item.second);
    for (std::size_t i = begin; i < end; ++i) {
        const physics::ManifoldItem& part = items_[i];
        for (int k = 0; k < part.manifold->getNumContacts(); ++k) {
            const btManifoldPoint& p = part.manifold->getContactPoint(k);
            // Bullet's normal points from body 1 towards body 0.
            const Vec3 normal = ToVec3(p.m_normalWorldOnB);
            e.contacts.push_back(
                {ToVec3((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                 part.firstIsBody0 ? normal : -normal, p.getDistance()});
        }
    }
    return e;
}

void PhysicsWorld::WriteBack() {
    btAlignedObjectArray<btRigidBody*>& simulated = dynamics_->getNonStaticRigidBodies();
    std::vector<BodyEntry*> parking;
    // Our own writes are no outside moves: the moved list stays quiet while they happen, and only
    // what else watches a written transform or sits below it is listed afterwards.
    Scene& scene = world_.scene();
    scene.MuteMoved(true);
    std::vector<Transform*> written;
    for (int i = 0; i < simulated.size(); ++i) {
        btRigidBody* body = simulated[i];
        const bool asleep = body->getActivationState() == ISLAND_SLEEPING;
        if (!asleep && !body->isActive()) continue;
        auto& b = *static_cast<BodyEntry*>(body->getUserPointer());
        const btTransform pose = body->getWorldTransform() * b.offset.inverse();
        Transform& t = b.rigidbody->transform();
        t.SetPositionAndRotation(ToVec3(pose.getOrigin()), ToQuat(pose.getRotation()));
        tracked_[static_cast<std::size_t>(b.tracked)].version = t.version();
        if (t.childCount() > 0 || !b.triggers.empty()) written.push_back(&t);
        b.lastVelocity = ToVec3(body->getLinearVelocity());
        if (asleep) parking.push_back(&b);
    }
    for (BodyEntry* b : awakeKinematic_)
        b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    for (BodyEntry* b : moves_) {
        if (b->mode == Mode::Kinematic && b->inWorld) {
            Transform& t = b->rigidbody->transform();
            t.SetPositionAndRotation(b->movePosition.value_or(t.position()),
                                     b->moveRotation.value_or(t.rotation()));
            tracked_[static_cast<std::size_t>(b->tracked)].version = t.version();
            if (t.childCount() > 0 || !b->triggers.empty()) written.push_back(&t);
        }
        b->movePosition.reset();
        b->moveRotation.reset();
        b->moveQueued = false;
    }
    moves_.clear();
    scene.MuteMoved(false);
    for (Transform* t : written)
        t->QueueWatchedSubtree();
    // Contacts of a body that is parked now would vanish with its pairs: hold them, so that a
    // contact it keeps through its sleep is not reported again when it wakes.
    for (BodyEntry* b : parking)
        b->parking = true;
    for (const physics::ManifoldItem& item : items_) {
        for (ColliderEntry* side : {item.first, item.second}) {
            if (side->body && side->body->parking) side->body->heldContacts.push_back(item.key);
        }
    }
    for (BodyEntry* b : parking) {
        b->parking = false;
        Park(*b);
    }
    for (BodyEntry* b : unparkAfterStep_)
        Unpark(*b);
    unparkAfterStep_.clear();
}

// Kinematic bodies and objects that are not moved for this step sleep through it.
void PhysicsWorld::SettleAwake() {
    std::erase_if(awakeKinematic_, [&](BodyEntry* b) {
        if (b->lastMoveStep == stepIndex_) return false;
        b->awake = false;
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->forceActivationState(ISLAND_SLEEPING);
        return true;
    });
    std::erase_if(awakeObjects_, [&](ColliderEntry* c) {
        if (c->lastMoveStep == stepIndex_) return false;
        c->awake = false;
        c->object->forceActivationState(ISLAND_SLEEPING);
        return true;
    });
}

namespace {

// Calls `call` on the enabled behaviours that take `hook`, on the collider's object and on its
// body's object when that is another one.
template <class F>
void Notify(World& world, Collider& side, std::uint32_t hook, std::string_view name, F&& call) {
    GameObject* objects[2] = {&side.gameObject(), nullptr};
    if (Rigidbody* body = side.attachedRigidbody(); body && &body->gameObject() != objects[0])
        objects[1] = &body->gameObject();
    for (GameObject* object : objects) {
        if (!object) continue;
        std::vector<Ref<Component>> receivers;
        for (const auto& component : object->components()) {
            if (component->hooks() & hook) receivers.emplace_back(component.get());
        }
        for (const Ref<Component>& receiver : receivers) {
            Component* c = receiver.TryGet();
            if (!c || !c->isActiveAndEnabled()) continue;
            world.Guard(*c, name, [&] { call(*c); });
        }
    }
}

Collision Describe(Collider& other, const Vec3& relativeVelocity,
                   const std::vector<ContactPoint>& contacts, bool flip) {
    Collision c;
    c.collider = &other;
    c.gameObject = &other.gameObject();
    c.rigidbody = other.attachedRigidbody();
    c.transform = c.rigidbody ? &c.rigidbody->transform() : &other.transform();
    c.relativeVelocity = relativeVelocity;
    c.contacts = contacts;
    if (flip) {
        for (ContactPoint& p : c.contacts)
            p.normal = -p.normal;
    }
    return c;
}

}  // namespace

// Every event of the step was collected before the first is delivered, and each target is
// checked again before its call: a behaviour may destroy or switch off anything on the way.
void PhysicsWorld::Deliver(const std::vector<physics::PendingEvent>& events) {
    for (const physics::PendingEvent& e : events) {
        Collider* first = e.first.TryGet();
        Collider* second = e.second.TryGet();
        if (!first || !second) continue;
        if (e.trigger) {
            Notify(world_, *first, kHookTrigger, "OnTriggerEnter",
                   [&](Component& c) { c.OnTriggerEnter(*second); });
            if (!e.first.TryGet() || !e.second.TryGet()) continue;
            Notify(world_, *second, kHookTrigger, "OnTriggerEnter",
                   [&](Component& c) { c.OnTriggerEnter(*first); });
            continue;
        }
        const Collision forFirst =
            Describe(*second, e.secondVelocity - e.firstVelocity, e.contacts, false);
        Notify(world_, *first, kHookCollision, "OnCollisionEnter",
               [&](Component& c) { c.OnCollisionEnter(forFirst); });
        if (!e.first.TryGet() || !e.second.TryGet()) continue;
        const Collision forSecond =
            Describe(*first, e.firstVelocity - e.secondVelocity, e.contacts, true);
        Notify(world_, *second, kHookCollision, "OnCollisionEnter",
               [&](Component& c) { c.OnCollisionEnter(forSecond); });
    }
}

}  // namespace engine
