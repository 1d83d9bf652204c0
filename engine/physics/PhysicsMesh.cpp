/*
 * Copies a mesh's positions and indices into flat arrays, over which Bullet's triangle tree is
 * built on demand.
 */
#include "engine/physics/PhysicsMesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

namespace engine::physics {

PhysicsMesh::PhysicsMesh(const MeshData& mesh) {
    vertices_.reserve(mesh.vertices.size());
    for (const Vertex& v : mesh.vertices)
        vertices_.push_back(v.position);
    indices_.assign(mesh.indices.begin(), mesh.indices.end());
}

// Defined here because deleting the unique_ptr members needs the complete Bullet types.
PhysicsMesh::~PhysicsMesh() = default;

btBvhTriangleMeshShape& PhysicsMesh::triangles() const {
    if (!tree_) {
        static_assert(sizeof(Vec3) == 3 * sizeof(btScalar), "vertices are read as packed floats");
        // Bullet keeps these pointers instead of copying, so both vectors must stay unchanged
        // while the tree lives. Twelve indices give 4 triangles, each a stride of three ints.
        array_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices_.size() / 3), const_cast<int*>(indices_.data()),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(vertices_.size()),
            const_cast<btScalar*>(&vertices_.data()->x), static_cast<int>(sizeof(Vec3)));
        tree_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true);
    }
    return *tree_;
}

}  // namespace engine::physics
