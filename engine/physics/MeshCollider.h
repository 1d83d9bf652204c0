#pragma once

#include <string>

#include "engine/physics/Collider.h"

namespace engine {

// Triangles named by `mesh` in the world's MeshLibrary: a primitive shape ("box", "sphere",
// "cylinder", "capsule", "plane") or a registered mesh. On a dynamic body, or when
// `convex` is set, the convex hull of its vertices is used.
class MeshCollider : public Collider {
public:
    const std::string& mesh() const { return mesh_; }
    void SetMesh(std::string mesh);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

    physics::ColliderShape BuildShape(const ShapeRequest& request,
                                      std::string& problem) const override;
    Vec3 shapeCenter() const override { return Vec3(0); }

private:
    friend void RegisterPhysicsClasses(ClassRegistry& registry);

    std::string mesh_;
    bool convex_ = false;
};

}  // namespace engine
