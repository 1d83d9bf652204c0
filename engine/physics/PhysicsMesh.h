#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/mesh/MeshData.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace engine::physics {

// The collision form of a mesh of the library that MeshColliders name, shared by every collider
// that uses it. The vertices are in the mesh's own units; colliders scale them.
class PhysicsMesh {
public:
    // `mesh` passed CheckMesh.
    explicit PhysicsMesh(const MeshData& mesh);
    ~PhysicsMesh();
    PhysicsMesh(const PhysicsMesh&) = delete;
    PhysicsMesh& operator=(const PhysicsMesh&) = delete;

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    // The unscaled triangle tree for static and kinematic colliders, built on first use.
    btBvhTriangleMeshShape& triangles() const;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> array_;
    mutable std::unique_ptr<btBvhTriangleMeshShape> tree_;
};

}  // namespace engine::physics
