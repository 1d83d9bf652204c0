#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "engine/mesh/MeshLibrary.h"
#include "engine/physics/MeshCollider.h"

using namespace engine;
using namespace physics_test;

namespace {

MeshData Wall() {
    // A triangle standing across the Z axis.
    MeshData m;
    m.vertices = {{{-5, 0, 0}, {}, {}}, {{5, 0, 0}, {}, {}}, {{0, 5, 0}, {}, {}}};
    m.indices = {0, 1, 2};
    return m;
}

// Meshes registered with the world's library, not through physics, reach the colliders, also
// those that named them before, and a replaced mesh replaces the colliders' triangles.
TEST(MeshLibraryColliders, FollowWhatTheLibraryHolds) {
    PhysicsScene s(SceneJson({ObjectJson(
        "Wall", "[0, 0, 20]", R"({"type": "MeshCollider", "fields": {"mesh": "wall"}})")}));
    RaycastHit hit;
    EXPECT_FALSE(s.physics.Raycast({0, 1, 0}, {0, 0, 1}, hit));

    MeshLibrary& library = MeshLibraryOf(*s.t.world);
    ASSERT_TRUE(library.RegisterMesh("wall", Wall()));
    ASSERT_TRUE(s.physics.Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 20, 1e-3f);
    EXPECT_EQ(hit.collider, &s.Get<MeshCollider>("Wall"));

    MeshData moved = Wall();
    for (Vertex& v : moved.vertices)
        v.position.z = 3;
    ASSERT_TRUE(library.RegisterMesh("wall", moved));
    ASSERT_TRUE(s.physics.Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 23, 1e-3f);
}

}  // namespace
