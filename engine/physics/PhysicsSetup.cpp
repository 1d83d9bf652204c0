/*
 * Fills the class registry with the names under which scene data reaches the physics components,
 * and gives a world its simulation. The two functions do not call each other: one describes types,
 * the other creates the system that steps them.
 */
#include "engine/physics/PhysicsSetup.h"

#include "engine/data/Reflect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerCollisions.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// Each string is the name the registry knows a member by. It is separate from the C++ name, so
// renaming a member leaves it alone, while editing a string changes what scene data has to say.
void RegisterPhysicsClasses(ClassRegistry& registry) {
    Class<LayerCollisions>(registry, "LayerCollisions").Field("ignore", &LayerCollisions::ignore);
    // Fields are bound straight to data members, not to setters: SetIsKinematic is listed apart
    // from isKinematic_. Only friction is registered with a range, 0 to 10.
    Class<Rigidbody>(registry, "Rigidbody")
        .Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("angularDrag", &Rigidbody::angularDrag_)
        .Field("friction", &Rigidbody::friction_, InRange(0, 10))
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("freezePositionX", &Rigidbody::freezePositionX_)
        .Field("freezePositionY", &Rigidbody::freezePositionY_)
        .Field("freezePositionZ", &Rigidbody::freezePositionZ_)
        .Field("freezeRotationX", &Rigidbody::freezeRotationX_)
        .Field("freezeRotationY", &Rigidbody::freezeRotationY_)
        .Field("freezeRotationZ", &Rigidbody::freezeRotationZ_)
        .Method("WakeUp", &Rigidbody::WakeUp)
        .Method("Sleep", &Rigidbody::Sleep)
        .Method("SetIsKinematic", &Rigidbody::SetIsKinematic)
        .Method("SetUseGravity", &Rigidbody::SetUseGravity);
    // Registered ahead of the four shapes that name it as their base, so isTrigger is listed here
    // once.
    Class<Collider>(registry, "Collider").Field("isTrigger", &Collider::isTrigger_);
    Class<BoxCollider, Collider>(registry, "BoxCollider")
        .Field("center", &BoxCollider::center_)
        .Field("size", &BoxCollider::size_);
    Class<SphereCollider, Collider>(registry, "SphereCollider")
        .Field("center", &SphereCollider::center_)
        .Field("radius", &SphereCollider::radius_);
    Class<CapsuleCollider, Collider>(registry, "CapsuleCollider")
        .Field("center", &CapsuleCollider::center_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
    Class<MeshCollider, Collider>(registry, "MeshCollider")
        .Field("mesh", &MeshCollider::mesh_)
        .Field("convex", &MeshCollider::convex_);
}

// The world takes ownership, so the reference is good only while the world keeps the system.
PhysicsWorld& InstallPhysics(World& world) {
    return world.Add(std::make_unique<PhysicsWorld>(world));
}

}  // namespace engine
