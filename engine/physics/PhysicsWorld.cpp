// Index: Bullet callbacks for the broadphase, ray and overlap queries and the layer filter at
// the top; then the sections marked "----": set-up, layers, queries (Raycast, OverlapSphere),
// meshes, and the step (FixedStep, hidden bodies, WriteBack, SettleAwake).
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
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeLimits.h"
#include "engine/physics/SplitBroadphase.h"

namespace engine {

namespace physics {

namespace {

// Drops pairs that the filter now refuses.
class DropRefused : public btOverlapCallback {
public:
    explicit DropRefused(const btOverlapFilterCallback& filter) : filter_(filter) {}
    // For Bullet's pair cache, true means "remove this pair", hence the negation: a pair the
    // filter still wants gives false and stays.
    bool processOverlap(btBroadphasePair& pair) override {
        return !filter_.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
    }

private:
    const btOverlapFilterCallback& filter_;
};

// Answers true for each pair, which empties the whole cache in one pass.
class DropAll : public btOverlapCallback {
public:
    bool processOverlap(btBroadphasePair&) override { return true; }
};

// Pairs `self` with every proxy its box overlaps; the pair cache's filter still decides.
class PairWith : public btBroadphaseAabbCallback {
public:
    PairWith(btBroadphaseProxy* self, btOverlappingPairCache& cache) : self_(self), cache_(cache) {}
    bool process(const btBroadphaseProxy* other) override {
        // The tree search also finds `self`, since its box overlaps itself; an object must not be
        // paired with itself. The cast is needed because the cache takes mutable proxies while the
        // callback receives const ones.
        if (other != self_) cache_.addOverlappingPair(self_, const_cast<btBroadphaseProxy*>(other));
        return true;
    }

private:
    btBroadphaseProxy* self_;
    btOverlappingPairCache& cache_;
};

// Ray and overlap queries see solid colliders on the masked layers.
bool QueryAccepts(const btBroadphaseProxy* proxy, int mask) {
    // The client object of a proxy is the collision object given when the proxy was made. It
    // belongs either to a single collider or to a body that carries several.
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (IsTrigger(object)) return false;
    if (const ColliderEntry* collider = AsCollider(object))
        return InMask(mask, collider->collider->gameObject().layer());
    // A body's colliders may sit on several layers: each hit is checked on its own, but a body
    // with none on the masked layers need not be tested at all.
    if (const BodyEntry* body = AsBody(object)) {
        for (const ColliderEntry* collider : body->colliders) {
            if (InMask(mask, collider->collider->gameObject().layer())) return true;
        }
    }
    // Reached for a body without a collider on the masked layers, including one with no colliders,
    // and for objects that belong to neither kind of entry.
    return false;
}

// Keeps the nearest accepted hit of a ray. Bullet skips what lies beyond m_closestHitFraction, so
// each accepted hit shortens the ray for the tests that follow, and a refused one must leave that
// fraction as it is.
class ClosestHit : public btCollisionWorld::RayResultCallback {
public:
    explicit ClosestHit(int mask, const Transform* passOver = nullptr)
        : mask_(mask), passOver_(passOver) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(proxy, mask_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        const btCollisionWorld::LocalShapeInfo* info = result.m_localShapeInfo;
        // Bullet gives no shape info for some shapes; -1 then stands for "no part" and "no
        // triangle" when the collider is looked up.
        ColliderEntry* collider =
            ColliderOf(result.m_collisionObject, info ? info->m_shapePart : -1,
                       info ? info->m_triangleIndex : -1);
        // needsCollision may have let a whole body through for the sake of another of its
        // colliders, so the one really struck is checked here. Returning the old fraction lets the
        // ray go on to what lies behind.
        if (!collider || !InMask(mask_, collider->collider->gameObject().layer()))
            return m_closestHitFraction;
        if (passOver_ && collider->collider->transform().IsChildOf(*passOver_))
            return m_closestHitFraction;
        hit = collider;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        // Depending on the shape, the normal arrives in world space or in the object's own; in the
        // second case the object's rotation turns it into world space.
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() *
                                          result.m_hitNormalLocal;
        return result.m_hitFraction;
    }

    ColliderEntry* hit = nullptr;
    btVector3 normal{0, 0, 0};

private:
    int mask_;
    const Transform* passOver_;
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
        // Bullet also reports points where the shapes are merely close. A positive distance is a
        // gap, so only touching (0) or penetrating (below 0) points count.
        if (point.getDistance() > 0) return 0;
        // Bullet may hand over the probe as either side of the pair; the collider wanted is on the
        // other one.
        const bool probeFirst = a->getCollisionObject() == &probe_;
        ColliderEntry* collider = probeFirst ? ColliderOf(b->getCollisionObject(), partB, indexB)
                                             : ColliderOf(a->getCollisionObject(), partA, indexA);
        // One collider can yield several contact points and so be listed several times;
        // InCreationOrder removes the repeats.
        if (collider && InMask(mask_, collider->collider->gameObject().layer()))
            found.push_back(collider);
        return 0;
    }

    std::vector<ColliderEntry*> found;

private:
    const btCollisionObject& probe_;
    int mask_;
};

// Collects the colliders of the proxies whose bounds a box touches.
class InBox : public btBroadphaseAabbCallback {
public:
    explicit InBox(int mask) : mask_(mask) {}

    bool process(const btBroadphaseProxy* proxy) override {
        // True means "go on with the search" here, not "accepted"; returning false could end it
        // before the other proxies are seen.
        if (!QueryAccepts(proxy, mask_)) return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A body passes QueryAccepts as soon as one of its colliders is on a masked layer, so each
        // collider is checked again by itself. The box tested is the body's, hence a collider far
        // from the query box can be listed too.
        auto take = [&](ColliderEntry* collider) {
            if (InMask(mask_, collider->collider->gameObject().layer())) found.push_back(collider);
        };
        if (ColliderEntry* collider = AsCollider(object)) {
            take(collider);
        } else if (BodyEntry* body = AsBody(object)) {
            for (ColliderEntry* collider : body->colliders)
                take(collider);
        }
        return true;
    }

    std::vector<ColliderEntry*> found;

private:
    int mask_;
};

}  // namespace

// Keeps apart the pairs that the layer matrix ignores, and a body from its own triggers.
class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const PhysicsWorld& physics) : physics_(physics) {}

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // Both sides must agree: each one's group has to be in the other's mask.
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
        const BodyEntry* owner = OwnerOf(objectA);
        // The test for null matters: two objects without an owner would otherwise compare equal
        // and never meet.
        if (owner && owner == OwnerOf(objectB)) return false;
        // With no ignored pair at all, the layers of the two objects are not even looked up.
        return !physics_.ignoresAnyLayers() ||
               !physics_.GetIgnoreLayerCollision(LayerOf(objectA), LayerOf(objectB));
    }

private:
    const PhysicsWorld& physics_;
};

}  // namespace physics

using physics::BodyEntry;
using physics::ColliderEntry;
using physics::Pose;
using physics::ToBt;
using physics::ToQuat;
using physics::ToVec3;
using Mode = BodyEntry::Mode;

namespace {

bool ValidLayer(int layer) {
    return layer >= 0 && layer < PhysicsWorld::kLayerCount;
}

// A query's colliders once each, in the order they were made, so results do not depend on
// where the broadphase keeps them.
std::vector<Collider*> InCreationOrder(std::vector<ColliderEntry*>& found) {
    // Sorting by serial puts repeats of an entry side by side, which std::unique needs. Serials 3,
    // 1, 3 become 1, 3, 3 and then 1, 3.
    std::sort(found.begin(), found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->serial < b->serial; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Collider*> result;
    result.reserve(found.size());
    for (ColliderEntry* entry : found)
        result.push_back(entry->collider);
    return result;
}

}  // namespace

// ---- set-up -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), movedReader_(world.AddMovedListReader()), meshes_(MeshLibraryOf(world)) {
    // Layers not named here, such as 3, keep an empty name until SetLayerName is called;
    // NameToLayer cannot find them, but their numbers work in masks and in the matrix.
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
    // Each object takes raw pointers to ones made before it, so this order is fixed and
    // DestroyBulletWorld takes them down from the dynamics world backwards.
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    // Resting static and kinematic things pair with neither kind: a tree of their own.
    broadphase_ = std::make_unique<physics::SplitBroadphase>(physics::kKinematicGroup |
                                                             physics::kStaticGroup);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), configuration_.get());
    // Read from gravity_ because this also runs after ForgetAll: a value set earlier must carry
    // over to the new Bullet world.
    dynamics_->setGravity(ToBt(gravity_));
    // Resting objects keep their boxes; what moves is refreshed one by one.
    dynamics_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<physics::LayerFilter>(*this);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
}

void PhysicsWorld::DestroyBulletWorld() {
    // dynamics_ is null once the world has been taken down, so a second call does nothing.
    if (!dynamics_) return;
    // Dropping every pair first makes each removal below cheap.
    physics::DropAll all;
    broadphase_->getOverlappingPairCache()->processAllOverlappingPairs(&all, dispatcher_.get());
    // Every body leaves: the awake list is emptied at once, not searched once per body.
    for (physics::BodyEntry* b : awakeKinematic_)
        b->awake = false;
    awakeKinematic_.clear();
    // Bodies and hidden objects leave while the broadphase and dispatcher still exist, since
    // taking out a proxy needs both.
    for (auto& body : bodies_) {
        if (body->inWorld) RemoveFromWorld(*body);
    }
    for (auto& collider : colliders_) {
        if (collider->object) RemoveHidden(*collider->object);
    }
    // The dynamics world goes first because it points at the others. The filter goes last, as the
    // pair cache holds a plain pointer to it until the broadphase is gone.
    dynamics_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    configuration_.reset();
    filter_.reset();
}

// The whole scene goes: drop everything at once rather than body by body.
void PhysicsWorld::ForgetAll() {
    // Gravity, layer names, the collision matrix, built meshes and the step count outlive this;
    // only what belongs to the scene's objects is dropped. The components' entry_ pointers are
    // cleared before the entries are freed, or they would dangle. The components and the watched
    // transforms must still be alive here, as both are written through.
    DestroyBulletWorld();
    for (auto& body : bodies_)
        body->rigidbody->entry_ = nullptr;
    for (auto& collider : colliders_)
        collider->collider->entry_ = nullptr;
    bodies_.clear();
    colliders_.clear();
    for (const physics::Tracked& t : tracked_)
        t.transform->Unwatch(movedReader_);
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
    shapes_.clear();
    parkedCount_ = 0;
    // The next scene's components can register at once, without a separate set-up call.
    CreateBulletWorld();
}

void PhysicsWorld::SceneUnloading(Scene&) {
    ForgetAll();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    // Kept here as well as in Bullet, whose world is thrown away and made anew by ForgetAll.
    gravity_ = gravity;
    dynamics_->setGravity(ToBt(gravity));
}

// ---- layers -------------------------------------------------------------------------------

void PhysicsWorld::SetLayerName(int layer, std::string name) {
    if (!ValidLayer(layer)) {
        world_.log().Error("SetLayerName: layer " + std::to_string(layer) + " is outside 0-31");
        return;
    }
    // Names are not checked for repeats; when two layers share one, NameToLayer returns the lower
    // number.
    layerNames_[static_cast<std::size_t>(layer)] = std::move(name);
}

int PhysicsWorld::NameToLayer(std::string_view name) const {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them.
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
    // A layer outside the range counts as "not ignored", so a stray number never keeps objects
    // apart.
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (ignored_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        world_.log().Error("IgnoreLayerCollision: layers " + std::to_string(a) + " and " +
                           std::to_string(b) + " must be 0-31");
        return;
    }
    // Leaving when nothing changes keeps ignoredPairs_ exact: ignoring the same pair twice must
    // not count it twice, or ignoresAnyLayers would stay true after the pair is allowed again.
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    // The matrix is kept symmetric, so either order of layers gives the same answer. Ignoring 2
    // and 5 sets bit 5 in row 2 (value 32) and bit 2 in row 5 (value 4). When a equals b, both
    // writes set the same bit of one row.
    const std::uint32_t bitA = 1u << a;
    const std::uint32_t bitB = 1u << b;
    auto& rowA = ignored_[static_cast<std::size_t>(a)];
    auto& rowB = ignored_[static_cast<std::size_t>(b)];
    rowA = ignore ? (rowA | bitB) : (rowA & ~bitB);
    rowB = ignore ? (rowB | bitA) : (rowB & ~bitA);
    ignoredPairs_ += ignore ? 1 : -1;
    btOverlappingPairCache& cache = *broadphase_->getOverlappingPairCache();
    // The filter reads the matrix and ignoredPairs_, so both are updated before it is asked. It is
    // consulted when a pair is added, which is why pairs already in the cache have to be dropped
    // by hand.
    if (ignore) {
        physics::DropRefused drop(*filter_);
        cache.processAllOverlappingPairs(&drop, dispatcher_.get());
        return;
    }
    // Objects already overlapping would otherwise meet only once they move apart and back.
    auto pairUp = [&](btCollisionObject& object) {
        // One matching layer is enough to search from this object; the filter then refuses those
        // partners that still may not meet it.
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
    return Raycast(origin, direction, hit, maxDistance, layerMask, nullptr);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, const Transform* passOver) {
    // Brings in colliders that registered or changed since the last step, so that a query made
    // right after a change already sees it.
    Flush();
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    // `hit` is left untouched whenever the result is false.
    if (!(length > 0) || !(maxDistance > 0)) return false;
    const Vec3 unit = direction / length;
    float reach = maxDistance;
    // Bullet needs a finite end point. The distance from the origin to the farthest corner of the
    // bounds, plus 1 to spare, reaches past every object in them.
    if (std::isinf(maxDistance)) {
        // An endless ray ends where the world's objects end.
        btVector3 min;
        btVector3 max;
        broadphase_->getBroadphaseAabb(min, max);
        float farthest = 0;
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of `corner` choose min or max per axis: corner 5 (binary 101) is max
            // x, min y, max z.
            const Vec3 c((corner & 1) ? max.x() : min.x(), (corner & 2) ? max.y() : min.y(),
                         (corner & 4) ? max.z() : min.z());
            farthest = std::max(farthest, glm::length(c - origin));
        }
        reach = farthest + 1;
    }
    // Bounds or an origin that are infinite or NaN end here, before they could reach Bullet's
    // tree.
    if (!std::isfinite(reach)) return false;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * reach);
    physics::ClosestHit closest(layerMask, passOver);
    dynamics_->rayTest(from, to, closest);
    if (!closest.hit) return false;
    Collider& collider = *closest.hit->collider;
    // The fraction is measured along the ray as cast: with a reach of 20 and a fraction of 0.25
    // the hit is 5 away.
    hit.distance = reach * closest.m_closestHitFraction;
    hit.point = origin + unit * hit.distance;
    hit.normal = ToVec3(closest.normal.normalized());
    hit.collider = &collider;
    hit.rigidbody = collider.attachedRigidbody();
    // For a collider on a body this is the body's transform, which may be a parent of the
    // collider's own; `hit.collider` still tells which one was struck.
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &collider.transform();
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius,
                                                   int layerMask) {
    Flush();
    // Refuses negative and NaN radii. Zero is allowed and raised to kMinExtent below, which makes
    // it a test for a point.
    if (!(radius >= 0)) return {};
    btSphereShape sphere(std::max(radius, physics::kMinExtent));
    // The probe is never added to the world: it lives on the stack for this one test, and so does
    // its shape, which it only points to.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(center, Quat(1, 0, 0, 0)));
    physics::Overlaps overlaps(probe, layerMask);
    dynamics_->contactTest(&probe, overlaps);
    return InCreationOrder(overlaps.found);
}

std::vector<Collider*> PhysicsWorld::CollidersNear(const Vec3& min, const Vec3& max,
                                                   int layerMask) {
    Flush();
    physics::InBox inBox(layerMask);
    // The corners may come in any order: (3, 0, 0) and (1, 2, 2) are sorted per axis into (1, 0,
    // 0) and (3, 2, 2).
    broadphase_->aabbTest(ToBt(glm::min(min, max)), ToBt(glm::max(min, max)), inBox);
    return InCreationOrder(inBox.found);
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
        // Checked before the cast, which would turn -1 into 4294967295 and lose the number for the
        // message. Indices that are too large are not caught in this loop.
        if (index < 0) {
            world_.log().Error("RegisterMesh \"" + name + "\": index " + std::to_string(index) +
                               " outside the " + std::to_string(vertices.size()) +
                               " vertices; not registered");
            return false;
        }
        mesh.indices.push_back(static_cast<std::uint32_t>(index));
    }
    // An empty answer from CheckMesh means no problem was found. Normals are computed only then,
    // since that work follows the indices into the vertices; a mesh with a problem still goes to
    // the library, whose result is returned.
    if (CheckMesh(mesh).empty()) ComputeNormals(mesh);
    return meshes_.RegisterMesh(name, std::move(mesh));
}

std::shared_ptr<const physics::PhysicsMesh> PhysicsWorld::FindMesh(const std::string& name) const {
    std::shared_ptr<const MeshData> data = meshes_.Find(name);
    // Leaves before built_ is touched, so asking for an unknown name does not add an empty record.
    if (!data) return nullptr;
    BuiltMesh& built = built_[name];
    // The collision form is built on first request and again whenever the library holds other data
    // under the name. Because `from` keeps the old data alive, new data cannot get the same
    // address and be mistaken for it. Holders of the earlier form keep it through their own shared
    // pointers.
    if (built.from != data) {
        built.from = data;
        built.mesh = std::make_shared<const physics::PhysicsMesh>(*data);
    }
    return built.mesh;
}

// Colliders naming a mesh registered since the last look are rebuilt.
void PhysicsWorld::TakeInMeshes() {
    const std::vector<std::string>& names = meshes_.registrations();
    // meshesSeen_ is a position in the list of registrations: with 5 seen and 7 listed, entries 5
    // and 6 are handled. A call with nothing new costs one comparison.
    if (meshesSeen_ == names.size()) return;
    for (; meshesSeen_ < names.size(); ++meshesSeen_) {
        const std::string& name = names[meshesSeen_];
        for (auto& entry : colliders_) {
            const auto* mesh = dynamic_cast<const MeshCollider*>(entry->collider);
            // Matched by name, so a collider that asked for the mesh before it existed is found as
            // well. It is only marked here, not rebuilt.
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

// ---- the step -----------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float deltaTime) {
    // Moves are taken in before SettleAwake, which puts to sleep what has no move stamped with the
    // current stepIndex_; the index therefore advances only after the step.
    TakeInMoves(deltaTime);
    SettleAwake();
    // Zero substeps makes Bullet take one step of exactly deltaTime, with no time saved up for
    // later and no interpolation between steps.
    dynamics_->stepSimulation(deltaTime, 0, deltaTime);
    // Contacts are gathered before WriteBack, because parking a body there removes its pairs and
    // their contacts with them.
    std::vector<physics::PendingEvent> events = FindNewContacts();
    WriteBack();
    ++stepIndex_;
    // Comes last, so that code reached from an event finds the transforms written and the step
    // closed.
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
    // `&object` becomes the client object of the proxy, which the filter and the queries cast back
    // to find the collider or body.
    object.setBroadphaseHandle(broadphase_->createProxy(
        min - margin, max + margin, object.getCollisionShape()->getShapeType(), &object, group,
        physics::MaskOf(group), dispatcher_.get()));
    // Static for Bullet's islands and solver, whatever it was before.
    object.setIslandTag(-1);
    object.setCompanionId(-1);
    // Forced, because the plain setter leaves an object alone if its deactivation or simulation is
    // disabled.
    object.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::RemoveHidden(btCollisionObject& object) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    // No proxy means the object is not in the broadphase; the handle is cleared below, so removing
    // it twice does no harm.
    if (!proxy) return;
    // Pairs refer to the proxy and own contact data obtained from the dispatcher, so they must go
    // before the proxy is destroyed.
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    broadphase_->destroyProxy(proxy, dispatcher_.get());
    object.setBroadphaseHandle(nullptr);
}

void PhysicsWorld::WriteBack() {
    // This is Bullet's own list, not a copy. Nothing may be added or removed while it is walked,
    // so bodies that fell asleep are collected in `parking` and parked after the loop.
    btAlignedObjectArray<btRigidBody*>& simulated = dynamics_->getNonStaticRigidBodies();
    std::vector<BodyEntry*> parking;
    // Our own writes are no outside moves: the moved list stays quiet while they happen, and only
    // what else watches a written transform or sits below it is listed afterwards.
    Scene& scene = world_.scene();
    scene.MuteMoved(movedReader_, true);
    std::vector<Transform*> written;
    for (int i = 0; i < simulated.size(); ++i) {
        btRigidBody* body = simulated[i];
        const bool asleep = body->getActivationState() == ISLAND_SLEEPING;
        // A body that fell asleep in this step is still written once, so that its transform holds
        // the final pose. Others that are not active did not move and are skipped.
        if (!asleep && !body->isActive()) continue;
        auto& b = *static_cast<BodyEntry*>(body->getUserPointer());
        const btTransform& frame = body->getWorldTransform();
        // Bullet's frame sits at the object's pose times `offset`, so the inverse leads back to
        // the object. Without rotation, a frame at (0, 5, 0) and an offset of (0, 1, 0) put the
        // object at (0, 4, 0).
        const btTransform pose = b.centred ? frame : frame * b.offset.inverse();
        Transform& t = b.object->transform();
        t.SetPositionAndRotation(ToVec3(pose.getOrigin()), ToQuat(pose.getRotation()));
        // Remembers the version our own write produced, so that the write is not taken for a move
        // made by other code.
        tracked_[static_cast<std::size_t>(b.tracked)].version = t.version();
        if (t.childCount() > 0 || !b.triggers.empty()) written.push_back(&t);
        b.lastVelocity = ToVec3(body->getLinearVelocity());
        // Parking waits until the contacts of these bodies have been put aside below.
        if (asleep) parking.push_back(&b);
    }
    // Bullet treats the interpolation transform as the earlier pose of a kinematic body; making it
    // equal to the present one leaves no motion over from this step.
    for (BodyEntry* b : awakeKinematic_)
        b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    for (BodyEntry* b : moves_) {
        // A body may have turned dynamic or left the world after its move was queued. The request
        // is then dropped, yet still cleared below so that it cannot take effect later.
        if (b->mode == Mode::Kinematic && b->inWorld) {
            Transform& t = b->rigidbody->transform();
            // Position and rotation can be queued separately; whichever is missing keeps the
            // transform's current value.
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
    // Muting ends before the loop below, since entries queued while it is on would not be listed.
    scene.MuteMoved(movedReader_, false);
    for (Transform* t : written)
        t->QueueWatchedSubtree(movedReader_);
    // Contacts of a body that is parked now would vanish with its pairs: hold them, so that a
    // contact it keeps through its sleep is not reported again when it wakes.
    for (BodyEntry* b : parking)
        b->parking = true;
    // The `parking` flag lets one pass over the manifolds find the contacts of all these bodies
    // without searching the list for each. If both sides are being parked, each body holds the
    // key.
    for (const physics::ManifoldItem& item : items_) {
        for (ColliderEntry* side : {item.first, item.second}) {
            // A collider with no body, such as a static one, has a null `body` and holds nothing.
            if (side->body && side->body->parking) side->body->heldContacts.push_back(item.key);
        }
    }
    for (BodyEntry* b : parking) {
        b->parking = false;
        Park(*b);
    }
    // Held back until here, when neither the solver nor the loop above is going through the list
    // of simulated bodies.
    for (BodyEntry* b : unparkAfterStep_)
        Unpark(*b);
    unparkAfterStep_.clear();
}

// Kinematic bodies and objects that are not moved for this step sleep through it.
void PhysicsWorld::SettleAwake() {
    std::erase_if(awakeKinematic_, [&](BodyEntry* b) {
        // TakeInMoves has already run for this step. A body last moved in step 41 is kept during
        // step 41 and put to sleep in step 42, when its stamp no longer matches.
        if (b->lastMoveStep == stepIndex_) return false;
        b->awake = false;
        // A speed left from the last move would make the solver push or drag what touches a body
        // that now stands still.
        b->body->setLinearVelocity(btVector3(0, 0, 0));
        b->body->setAngularVelocity(btVector3(0, 0, 0));
        b->body->forceActivationState(ISLAND_SLEEPING);
        // True removes the entry from the list; `awake` is cleared along with it, so that flag and
        // list agree.
        return true;
    });
    // The same rule for objects of single colliders, which have no velocity to clear.
    std::erase_if(awakeObjects_, [&](ColliderEntry* c) {
        if (c->lastMoveStep == stepIndex_) return false;
        c->awake = false;
        c->object->forceActivationState(ISLAND_SLEEPING);
        return true;
    });
}

}  // namespace engine
