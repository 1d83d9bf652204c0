#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace engine::physics {

// Triangles that MeshColliders name, shared by every collider that uses them. The vertices are
// in the mesh's own units; colliders scale them.
class PhysicsMesh {
public:
    // `indices` hold three vertex indices per triangle, all checked by the caller.
    PhysicsMesh(std::vector<Vec3> vertices, std::vector<int> indices);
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

struct MeshData {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
};

// The shapes game editors ship: "box" (1 x 1 x 1), "sphere" (radius 0.5), "cylinder" (radius
// 0.5, height 2), "capsule" (radius 0.5, height 2) and "plane" (10 x 10 on XZ, facing up).
std::optional<MeshData> BuiltInMesh(std::string_view name);

}  // namespace engine::physics
