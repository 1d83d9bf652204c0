#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btSequentialImpulseConstraintSolver;
class btTransform;
class btVector3;

namespace engine {

class Collider;
class MeshLibrary;
class Rigidbody;
struct MeshData;
namespace physics {
struct BodyEntry;
struct ColliderEntry;
class PhysicsMesh;
struct ManifoldItem;
struct PairKey;
struct PendingEvent;
struct Tracked;
}  // namespace physics

// Layer masks are bit masks over the 32 layers: bit i stands for layer i.
inline constexpr int kAllLayers = -1;

// The rigid-body simulation on Bullet. Each fixed step (after the behaviours' FixedUpdate) it
// takes in what code moved, steps Bullet once, writes moved bodies back to their transforms and
// reports contacts and trigger entries that began. Resting, kinematic and static objects cost
// next to nothing per step.
class PhysicsWorld : public System {
public:
    static constexpr int kLayerCount = 32;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& gravity);

    // Layers: an object's layer() picks its row of the collision matrix and its bit in masks.
    void SetLayerName(int layer, std::string name);
    int NameToLayer(std::string_view name) const;  // -1 when no layer has that name
    std::string LayerToName(int layer) const;      // empty when unnamed or outside 0-31
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool ignoresAnyLayers() const { return ignoredPairs_ > 0; }

    // The first collider along the ray, triggers aside. `direction` need not be unit length.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 int layerMask = kAllLayers);
    // The same, passing over the colliders of `passOver` and all below it (null: none), so that
    // a ray from inside an object finds what lies beyond it in one cast.
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask, const Transform* passOver);
    // The colliders (triggers aside) that overlap the sphere, in the order they registered.
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                         int layerMask = kAllLayers);
    // The colliders (triggers aside) whose bounds reach into the box from `min` to `max`: all
    // that any query inside the box could find, and maybe more, from the broadphase alone. A
    // cheap first look before many queries in one place.
    std::vector<Collider*> CollidersNear(const Vec3& min, const Vec3& max,
                                         int layerMask = kAllLayers);

    // Registers `name` in the world's mesh library (see MeshLibrary::RegisterMesh) from bare
    // positions, three vertex indices per triangle. Colliders already naming it are rebuilt.
    bool RegisterMesh(const std::string& name, std::vector<Vec3> vertices,
                      std::vector<int> indices);
    // The collision form of the library's mesh of that name; null when there is none.
    std::shared_ptr<const physics::PhysicsMesh> FindMesh(const std::string& name) const;

    void FixedStep(float deltaTime) override;
    void SceneUnloading(Scene& scene) override;

    // For tests and diagnostics.
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t simulatedBodyCount() const;  // dynamic bodies Bullet integrates this step
    std::size_t colliderCount() const { return colliders_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;

    using BodyEntry = physics::BodyEntry;
    using ColliderEntry = physics::ColliderEntry;

    void CreateBulletWorld();
    void DestroyBulletWorld();
    void ForgetAll();

    // Registration, called by the components.
    void AddBody(Rigidbody& rigidbody);
    void RemoveBody(Rigidbody& rigidbody);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);

    // Body state, called by Rigidbody.
    void SetKinematic(BodyEntry& body, bool kinematic);
    void ApplySettings(BodyEntry& body);
    void ApplyMass(BodyEntry& body);
    void Wake(BodyEntry& body);
    void Park(BodyEntry& body);
    void QueueMove(BodyEntry& body);

    // Structure: attach what registered or changed, rebuild body shapes.
    void Flush();
    void TakeInMeshes();
    void MarkPending(ColliderEntry& collider);
    void MarkDirty(BodyEntry& body);
    void Detach(ColliderEntry& collider);
    void Attach(ColliderEntry& collider);
    void Rebuild(BodyEntry& body);
    std::shared_ptr<btCollisionShape> Share(std::shared_ptr<btCollisionShape> built);
    void AddToWorld(BodyEntry& body);
    void RemoveFromWorld(BodyEntry& body);
    void Unpark(BodyEntry& body);
    BodyEntry* FindBody(const Collider& collider) const;
    void Report(Component& component, const std::string& problem);

    // The step.
    void AddHidden(btCollisionObject& object, int group);
    void RemoveHidden(btCollisionObject& object);
    void MoveKinematic(BodyEntry& body, const btTransform& target, float deltaTime);
    void RefreshLooseBox(btCollisionObject& object);
    void TakeInMoves(float deltaTime);
    void BodyMoved(BodyEntry& body, float deltaTime);
    void ColliderMoved(ColliderEntry& collider);
    void ApplyQueuedMoves(float deltaTime);
    std::vector<physics::PendingEvent> FindNewContacts();
    physics::PendingEvent MakeEvent(std::size_t begin, std::size_t end) const;
    void WriteBack();
    void SettleAwake();
    void Deliver(const std::vector<physics::PendingEvent>& events);
    void WakeAround(const btVector3& min, const btVector3& max);
    void WakeAround(const btCollisionObject& object);
    void KeepAwake(BodyEntry& kinematic);
    void KeepAwake(ColliderEntry& object);

    // Watches `transform` for a body or collider and sets the record's `tracked` slot; Watch
    // returns the slot.
    void Track(BodyEntry& body, const Transform& transform);
    void Track(ColliderEntry& collider, const Transform& transform);
    int Watch(const physics::Tracked& tracked);
    void Untrack(int& slot);

    World& world_;
    int movedReader_;  // ours of the scenes' moved lists
    MeshLibrary& meshes_;
    Vec3 gravity_{0, -9.81f, 0};
    std::array<std::string, kLayerCount> layerNames_;
    std::array<std::uint32_t, kLayerCount> ignored_{};  // bit b of row a: layers a, b ignored
    int ignoredPairs_ = 0;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<physics::Tracked> tracked_;
    // Slots of tracked_ by transform, so a step looks only at the transforms that moved.
    std::unordered_multimap<const Transform*, int> trackedBy_;
    std::vector<Transform*> movedScratch_;
    std::vector<ColliderEntry*> pending_;
    std::vector<BodyEntry*> dirty_;
    std::vector<BodyEntry*> awakeKinematic_;
    std::vector<ColliderEntry*> awakeObjects_;
    std::vector<BodyEntry*> moves_;
    std::vector<BodyEntry*> unparkAfterStep_;
    std::vector<physics::PairKey> touching_;    // collider pairs in contact, sorted
    std::vector<physics::PairKey> released_;    // contacts of bodies woken since the last step
    std::vector<physics::ManifoldItem> items_;  // the manifolds of the latest step
    // The collision form of each library mesh a collider asked for, and the data it came from.
    struct BuiltMesh {
        std::shared_ptr<const MeshData> from;
        std::shared_ptr<const physics::PhysicsMesh> mesh;
    };
    mutable std::unordered_map<std::string, BuiltMesh> built_;
    // Boxes, spheres and capsules by kind and size: colliders of the same one share it, so that
    // Bullet's narrow phase reads one shape for all of them.
    struct ShapeKey {
        int type;
        int axis;
        std::array<float, 4> size;
        // Spelled out: the browser build's library has no <=> over std::array.
        friend bool operator<(const ShapeKey& a, const ShapeKey& b) {
            return std::tie(a.type, a.axis, a.size) < std::tie(b.type, b.axis, b.size);
        }
    };
    std::map<ShapeKey, std::weak_ptr<btCollisionShape>> shapes_;
    std::size_t pruneShapesAt_ = 64;  // forgotten sizes are dropped when the map grows to this
    std::size_t meshesSeen_ = 0;      // registrations of the library taken in
    std::uint64_t nextSerial_ = 1;
    std::int64_t stepIndex_ = 0;  // the step being taken, or the next one between steps
    std::size_t parkedCount_ = 0;
};

}  // namespace engine
