#pragma once

#include <memory>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/physics/PhysicsMesh.h"

namespace engine::physics {

// A collider's Bullet shape at the scale it was built for. Internal to the physics layer.
struct ColliderShape {
    std::shared_ptr<btCollisionShape> shape;  // null when the collider cannot be built
    std::shared_ptr<const PhysicsMesh> mesh;  // keeps triangles alive while shape uses them
    bool concave = false;                     // a triangle mesh: static or kinematic only
};

}  // namespace engine::physics
