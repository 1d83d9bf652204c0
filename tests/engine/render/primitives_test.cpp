/*
 * Builds primitives with MakePrimitive and measures the returned vertices and triangles instead of
 * comparing them with stored meshes. kShapes gives the expected bounds: the first test checks them
 * along with normals and winding, the second checks them again for the coarser levels of round
 * shapes, and the third compares BoundingRadius with the farthest vertex.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Primitives.h"

using namespace engine;

namespace {

struct Shape {
    PrimitiveMesh mesh;
    Vec3 min, max;
    bool closed;  // a solid round its centre: every normal points away from it
};

// Row order must follow the values of PrimitiveMesh, because the detail level test picks a row by
// casting the enum to an index.
const Shape kShapes[] = {
    {PrimitiveMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {PrimitiveMesh::Plane, {-5, 0, -5}, {5, 0, 5}, false},
};

TEST(Primitives, HaveTheirSizeOutwardNormalsAndFrontFacesWoundForCulling) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(EnumNames<PrimitiveMesh>::names[static_cast<int>(shape.mesh)]);
        MeshData m = MakePrimitive(shape.mesh);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);

        Vec3 lo(1e9f), hi(-1e9f);
        for (const Vertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
            // A vertex at the very centre has no outward direction: its dot product would be 0 and
            // fail the check.
            if (shape.closed && glm::length(v.position) > 1e-4f) {
                EXPECT_GT(glm::dot(v.normal, v.position), 0) << "normal points inwards";
            }
            EXPECT_GE(v.uv.x, 0);
            EXPECT_LE(v.uv.x, 1);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], shape.min[axis], 1e-4f);
            EXPECT_NEAR(hi[axis], shape.max[axis], 1e-4f);
        }

        int faces = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const Vertex& a = m.vertices[m.indices[i]];
            const Vertex& b = m.vertices[m.indices[i + 1]];
            const Vertex& c = m.vertices[m.indices[i + 2]];
            // For an upward face with a (0,0,0), b (1,0,0) and c (0,0,1) the cross product is
            // (0,-1,0). Its dot product with three upward normals is -3, which passes.
            Vec3 cross = glm::cross(b.position - a.position, c.position - a.position);
            // A triangle with two corners in one place has no area and so no winding; its dot
            // product near 0 would fail the strict comparison below.
            if (glm::length(cross) < 1e-7f) continue;
            // Counter-clockwise seen from outside in our left-handed axes: the edges' cross
            // product points against the surface normal.
            EXPECT_LT(glm::dot(cross, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
            ++faces;
        }
        // Fails a mesh whose triangles were nearly all skipped above. Two is what a flat rectangle
        // needs.
        EXPECT_GE(faces, 2);
    }
}

TEST(Primitives, RoundShapesGetCoarserByLevelButKeepTheirSizeAndSurface) {
    for (PrimitiveMesh mesh :
         {PrimitiveMesh::Sphere, PrimitiveMesh::Cylinder, PrimitiveMesh::Capsule}) {
        SCOPED_TRACE(EnumNames<PrimitiveMesh>::names[static_cast<int>(mesh)]);
        ASSERT_EQ(DetailLevelsOf(mesh), kPrimitiveDetailLevels);
        // Holds the index count of the level before, so each level is compared with its neighbour.
        // After the loop it is the coarsest level's count.
        std::size_t finer = MakePrimitive(mesh, 0).indices.size();
        const Shape& shape = kShapes[static_cast<int>(mesh)];
        for (int level = 1; level < kPrimitiveDetailLevels; ++level) {
            MeshData m = MakePrimitive(mesh, level);
            EXPECT_LT(m.indices.size(), finer) << "level " << level;
            EXPECT_GT(SilhouetteError(mesh, level), SilhouetteError(mesh, level - 1));
            finer = m.indices.size();
            Vec3 lo(1e9f), hi(-1e9f);
            for (const Vertex& v : m.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
                // BoundingRadius takes no level, so one radius has to hold for the coarser meshes
                // too.
                EXPECT_LE(glm::length(v.position), BoundingRadius(mesh) + 1e-4f);
            }
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(lo[axis], shape.min[axis], 1e-4f) << "level " << level;
                EXPECT_NEAR(hi[axis], shape.max[axis], 1e-4f) << "level " << level;
            }
        }
        EXPECT_EQ(MakePrimitive(mesh, kPrimitiveDetailLevels + 3).indices.size(), finer)
            << "a level past the last gives the last";
    }
    EXPECT_EQ(MakePrimitive(PrimitiveMesh::Sphere, 0).indices.size(), 352u * 3);
    EXPECT_EQ(DetailLevelsOf(PrimitiveMesh::Box), 1);
    EXPECT_EQ(MakePrimitive(PrimitiveMesh::Box, 2).indices,
              MakePrimitive(PrimitiveMesh::Box).indices);
}

TEST(Primitives, BoundingRadiusHoldsEveryVertex) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(EnumNames<PrimitiveMesh>::names[static_cast<int>(shape.mesh)]);
        float farthest = 0;
        for (const Vertex& v : MakePrimitive(shape.mesh).vertices)
            farthest = std::max(farthest, glm::length(v.position));
        // The radius is held from both sides. A box corner lies sqrt(0.75), about 0.866, from the
        // centre, so the box must answer between roughly 0.8660 and 0.8670.
        EXPECT_GE(BoundingRadius(shape.mesh), farthest - 1e-5f);
        EXPECT_LE(BoundingRadius(shape.mesh), farthest + 1e-3f) << "a tight sphere";
    }
}

}  // namespace
