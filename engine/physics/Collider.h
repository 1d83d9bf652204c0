#pragma once

#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics {
struct ColliderEntry;
struct ColliderShape;
}  // namespace physics

// What a collider needs to build its shape.
struct ShapeRequest {
    Vec3 scale{1, 1, 1};      // the transform's lossy scale, made positive
    bool convexOnly = false;  // part of a dynamic body: triangle meshes become convex hulls
    const PhysicsWorld* physics = nullptr;  // for meshes registered by name
};

// The base of the shapes that take part in physics. A collider joins the nearest Rigidbody on
// its object or an ancestor; without one it is static. It takes part while it is enabled and its
// object is active, and scales with its transform's lossy scale.
class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);

    // The body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider as it stands now.
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

    // Builds the Bullet shape; a problem with the collider's data goes to `problem` (the shape
    // is then built from repaired values, or left null when nothing can be built).
    virtual physics::ColliderShape BuildShape(const ShapeRequest& request,
                                              std::string& problem) const = 0;
    // Where the shape's origin sits, in the object's own (unscaled) axes.
    virtual Vec3 shapeCenter() const = 0;

protected:
    // Tells the physics world that the shape or trigger flag changed.
    void Changed();

private:
    friend class PhysicsWorld;
    friend void RegisterPhysicsClasses(ClassRegistry& registry);

    bool isTrigger_ = false;
    physics::ColliderEntry* entry_ = nullptr;
};

}  // namespace engine
