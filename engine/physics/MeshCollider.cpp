/*
 * Builds a collider from a mesh looked up by name in the physics world: a convex hull when the
 * collider or the request asks for one, otherwise the triangles themselves. A name that is not
 * found yields a null shape and a problem text. The mesh is returned with hulls too, which lets
 * PhysicsWorld::SetKinematic tell which colliders to rebuild.
 */
#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeLimits.h"

namespace engine {

namespace {
// Hulls keep a thin margin so that they do not grow visibly around their vertices.
constexpr float kHullMargin = 0.01f;
}  // namespace

void MeshCollider::SetMesh(std::string mesh) {
    mesh_ = std::move(mesh);
    Changed();
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    Changed();
}

physics::ColliderShape MeshCollider::BuildShape(const ShapeRequest& request,
                                                std::string& problem) const {
    std::shared_ptr<const physics::PhysicsMesh> mesh =
        request.physics ? request.physics->FindMesh(mesh_) : nullptr;
    if (!mesh) {
        problem = "unknown mesh \"" + mesh_ + "\"";
        return {};
    }
    // A flattened axis is held at kMinExtent, so no axis scales to zero.
    const Vec3 scale = glm::max(request.scale, Vec3(physics::kMinExtent));
    if (convex_ || request.convexOnly) {
        if (!convex_) problem = "a non-convex mesh on a dynamic body; its convex hull is used";
        const std::vector<Vec3>& points = mesh->vertices();
        auto hull = std::make_unique<btConvexHullShape>(
            &points.data()->x, static_cast<int>(points.size()), static_cast<int>(sizeof(Vec3)));
        hull->optimizeConvexHull();
        hull->setMargin(kHullMargin);
        hull->setLocalScaling(physics::ToBt(scale));  // also refreshes the cached box
        return {std::move(hull), mesh, false};
    }
    // The wrapper only adds a scale; the triangle tree stays in the mesh, which must therefore
    // outlive the shape.
    auto triangles =
        std::make_unique<btScaledBvhTriangleMeshShape>(&mesh->triangles(), physics::ToBt(scale));
    return {std::move(triangles), mesh, true};
}

}  // namespace engine
