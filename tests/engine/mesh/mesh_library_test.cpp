/*
 * Checks the named store of meshes: the built-in primitives are there from the start, registered
 * meshes join or replace them, and bad ones are turned away with a logged reason. The library
 * reports through the Log it is given, so the refusal test reads its messages there. The last test
 * checks computed normals against those that the box primitive brings along.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/mesh/Primitives.h"

using namespace engine;

namespace {

// One triangle with three vertices, a mesh that passes every check. The refusal test spoils copies
// of it.
MeshData Triangle() {
    MeshData m;
    m.vertices = {{{0, 0, 0}, {}, {}}, {{1, 0, 0}, {}, {}}, {{0, 0, 1}, {}, {}}};
    m.indices = {0, 1, 2};
    return m;
}

TEST(MeshLibrary, HoldsThePrimitivesAndRegisteredMeshesByName) {
    Log log(LogLevel::Error);
    MeshLibrary library(log);
    // Goes through the enum's own names, so a primitive added to it later is checked without a
    // change here.
    for (const char* name : EnumNames<PrimitiveMesh>::names) {
        SCOPED_TRACE(name);
        ASSERT_NE(library.Find(name), nullptr);
    }
    EXPECT_EQ(library.Find("sphere")->indices, MakePrimitive(PrimitiveMesh::Sphere).indices);
    EXPECT_EQ(library.Find("ramp"), nullptr);
    // Built-in meshes do not count as registrations; the list holds what was added by
    // RegisterMesh.
    EXPECT_TRUE(library.registrations().empty());

    ASSERT_TRUE(library.RegisterMesh("ramp", Triangle()));
    ASSERT_NE(library.Find("ramp"), nullptr);
    EXPECT_EQ(library.Find("ramp")->vertices.size(), 3u);

    // Replacing a mesh leaves readers holding the old one untouched.
    auto before = library.Find("box");
    ASSERT_TRUE(library.RegisterMesh("box", Triangle()));
    EXPECT_EQ(library.Find("box")->indices.size(), 3u);
    EXPECT_EQ(before->indices.size(), MakePrimitive(PrimitiveMesh::Box).indices.size());
    // Replacing a built-in is listed too, and the names stand in the order they were registered.
    EXPECT_EQ(library.registrations(), (std::vector<std::string>{"ramp", "box"}));
}

TEST(MeshLibrary, RefusesBadMeshesWithTheReason) {
    struct Case {
        const char* name;
        MeshData mesh;
        const char* message;
    };
    // Each copy breaks one rule: no indices, a fourth index that is itself in range, index 3 where
    // 0 to 2 exist, and an infinite coordinate.
    MeshData noIndices = Triangle();
    noIndices.indices.clear();
    MeshData partial = Triangle();
    partial.indices.push_back(0);
    MeshData outside = Triangle();
    outside.indices[2] = 3;
    MeshData infinite = Triangle();
    infinite.vertices[1].position.y = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"", Triangle(), "RegisterMesh \"\": a mesh needs a name; not registered"},
        {"a", noIndices, "RegisterMesh \"a\": no triangles; not registered"},
        {"b", partial, "RegisterMesh \"b\": 4 indices, not three per triangle; not registered"},
        {"c", outside, "RegisterMesh \"c\": index 3 outside the 3 vertices; not registered"},
        {"d", infinite, "RegisterMesh \"d\": a vertex is not a finite number; not registered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh log and library per case, so a message or mesh left by an earlier one cannot
        // make this one pass.
        Log log(LogLevel::Error);
        MeshLibrary library(log);
        EXPECT_FALSE(library.RegisterMesh(c.name, c.mesh));
        EXPECT_TRUE(log.Contains(c.message, LogLevel::Error));
        EXPECT_EQ(library.Find(c.name), nullptr);
        EXPECT_TRUE(library.registrations().empty());
    }
}

TEST(MeshLibrary, ComputedNormalsPointOutOfTheFrontFaces) {
    MeshData box = MakePrimitive(PrimitiveMesh::Box);
    // ComputeNormals overwrites the mesh it is given, so the original is kept to compare with.
    MeshData computed = box;
    ComputeNormals(computed);
    for (std::size_t i = 0; i < box.vertices.size(); ++i) {
        SCOPED_TRACE(i);
        // Each box vertex belongs to one face, so its computed normal is that face's.
        EXPECT_NEAR(glm::dot(computed.vertices[i].normal, box.vertices[i].normal), 1, 1e-5f);
    }
}

}  // namespace
