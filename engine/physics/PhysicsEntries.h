#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"

// The physics world's record of each registered component. Internal to the physics layer.
namespace engine {
class Collider;
class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics {

// What a Bullet object's user pointer refers to.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

struct BodyEntry;

// Two colliders by serial, the lower first.
struct PairKey {
    std::uint64_t first;
    std::uint64_t second;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

struct ColliderEntry {
    PhysicsWorld* physics = nullptr;
    Collider* collider = nullptr;
    std::uint64_t serial = 0;  // registration order: queries and events are sorted by it
    std::size_t index = 0;     // in the world's list of colliders
    // The body the collider is part of (solid) or rides with (trigger); null when static.
    BodyEntry* body = nullptr;
    ColliderShape shape;
    // Static colliders and triggers have an object of their own; solid colliders of a body are
    // children of the body's shape instead.
    std::unique_ptr<btCollisionObject> object;
    btTransform local = btTransform::getIdentity();  // pose in the body's object frame
    int childIndex = -1;                             // in the body's compound shape
    int tracked = -1;                                // slot in the world's transform watch
    const Transform* parent = nullptr;               // the transform's parent when attached
    Vec3 scale{1, 1, 1};                             // the lossy scale the shape was built for
    std::int64_t lastMoveStep = -1;                  // own object: last step it was moved in
    bool pending = false;                            // waits to be (re)attached
    bool awake = false;                              // own object: active because it moved
    bool reported = false;                           // its bad data was logged
};

struct BodyEntry {
    // Parked: a dynamic body that fell asleep. Bullet still collides it, but it is out of the
    // per-step body loops until something wakes it.
    enum class Mode { Dynamic, Parked, Kinematic };

    PhysicsWorld* physics = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::size_t index = 0;  // in the world's list of bodies
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> empty;  // the shape while no solid collider is attached
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderEntry*> colliders;  // solid colliders, in compound child order
    std::vector<ColliderEntry*> triggers;   // triggers riding with the body
    std::vector<ColliderShape> retired;     // shapes of colliders that left, until the rebuild
    std::vector<PairKey> heldContacts;      // contacts it had when parked
    // Where behaviours hear the body's contacts: its own object, and its solid colliders'
    // objects other than that one.
    GameObject* object = nullptr;
    std::vector<const GameObject*> colliderObjects;
    btTransform offset = btTransform::getIdentity();  // body frame in the object's frame
    Mode mode = Mode::Dynamic;
    bool centred = true;  // offset is the identity
    // Whether one of contactObjects took contacts or triggers at step listenStep.
    bool mayListen = false;
    std::int64_t listenStep = -1;
    int tracked = -1;
    Vec3 scale{1, 1, 1};
    Vec3 lastVelocity{0, 0, 0};  // before the latest step, for contact reports
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    std::int64_t lastMoveStep = -1;  // kinematic: last step it was moved in
    bool inWorld = false;
    bool dirty = false;  // its shape must be rebuilt
    bool awake = false;  // kinematic: active because it moved
    bool moveQueued = false;
    bool parking = false;
};

// A transform the world watches for moves made by code, and the record it belongs to.
struct Tracked {
    const Transform* transform;
    std::uint64_t version;
    std::variant<BodyEntry*, ColliderEntry*> entry;
};

}  // namespace engine::physics
