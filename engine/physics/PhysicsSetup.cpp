/*
 * Ties text names to the members of the physics components, so that scene data can be read into
 * them, and gives a world its physics system. The registration hands the registry pointers to
 * members and, for most numeric fields, a limit on the values. Installing is separate: it builds a
 * PhysicsWorld for the given world and leaves ownership with that world.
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

void RegisterPhysicsClasses(ClassRegistry& registry) {
    Class<LayerCollisions>(registry, "LayerCollisions").Field("ignore", &LayerCollisions::ignore);
    // A name under Field leads straight to the member, while one under Method runs the component's
    // own code. Friction has its own range, 0 to 10; the other numbers here share the general
    // bound.
    Class<Rigidbody>(registry, "Rigidbody")
        .Field("mass", &Rigidbody::mass_, WithinBound())
        .Field("drag", &Rigidbody::drag_, WithinBound())
        .Field("angularDrag", &Rigidbody::angularDrag_, WithinBound())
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
    // The shapes below name Collider as their base, so isTrigger is listed here once and not again
    // for each shape.
    Class<Collider>(registry, "Collider").Field("isTrigger", &Collider::isTrigger_);
    Class<BoxCollider, Collider>(registry, "BoxCollider")
        .Field("center", &BoxCollider::center_, WithinBound())
        .Field("size", &BoxCollider::size_, WithinBound());
    Class<SphereCollider, Collider>(registry, "SphereCollider")
        .Field("center", &SphereCollider::center_, WithinBound())
        .Field("radius", &SphereCollider::radius_, WithinBound());
    Class<CapsuleCollider, Collider>(registry, "CapsuleCollider")
        .Field("center", &CapsuleCollider::center_, WithinBound())
        .Field("radius", &CapsuleCollider::radius_, WithinBound())
        .Field("height", &CapsuleCollider::height_, WithinBound())
        .Field("direction", &CapsuleCollider::direction_);
    Class<MeshCollider, Collider>(registry, "MeshCollider")
        .Field("mesh", &MeshCollider::mesh_)
        .Field("convex", &MeshCollider::convex_);
}

// The returned reference points into the system that `world` now owns, so it must not be used
// after the world has let that system go.
PhysicsWorld& InstallPhysics(World& world) {
    return world.Add(std::make_unique<PhysicsWorld>(world));
}

}  // namespace engine
