#pragma once

#include "engine/core/ClassInfo.h"

namespace engine {

class PhysicsWorld;
class World;

// Names the physics components for scene data: Rigidbody, Collider (the base), BoxCollider,
// SphereCollider, CapsuleCollider and MeshCollider, with their fields.
void RegisterPhysicsClasses(ClassRegistry& registry);

// Gives `world` its physics system.
PhysicsWorld& InstallPhysics(World& world);

}  // namespace engine
