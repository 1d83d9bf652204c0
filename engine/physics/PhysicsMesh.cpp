#include "engine/physics/PhysicsMesh.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <numbers>

namespace engine::physics {

PhysicsMesh::PhysicsMesh(std::vector<Vec3> vertices, std::vector<int> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {}

PhysicsMesh::~PhysicsMesh() = default;

btBvhTriangleMeshShape& PhysicsMesh::triangles() const {
    if (!tree_) {
        static_assert(sizeof(Vec3) == 3 * sizeof(btScalar), "vertices are read as packed floats");
        array_ = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(indices_.size() / 3), const_cast<int*>(indices_.data()),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(vertices_.size()),
            const_cast<btScalar*>(&vertices_.data()->x), static_cast<int>(sizeof(Vec3)));
        tree_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true);
    }
    return *tree_;
}

namespace {

void AddQuad(MeshData& m, int a, int b, int c, int d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

MeshData Box() {
    MeshData m;
    for (int i = 0; i < 8; ++i) {
        m.vertices.push_back(
            {(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    AddQuad(m, 0, 2, 3, 1);  // -Z
    AddQuad(m, 4, 5, 7, 6);  // +Z
    AddQuad(m, 0, 4, 6, 2);  // -X
    AddQuad(m, 1, 3, 7, 5);  // +X
    AddQuad(m, 0, 1, 5, 4);  // -Y
    AddQuad(m, 2, 6, 7, 3);  // +Y
    return m;
}

// Rings of a surface of revolution around Y, each (radius, height), joined into quads and
// closed at both ends by a pole vertex.
MeshData Revolve(const std::vector<std::pair<float, float>>& rings, float bottom, float top) {
    constexpr int kSegments = 16;
    MeshData m;
    m.vertices.push_back({0, bottom, 0});
    for (auto [radius, y] : rings) {
        for (int s = 0; s < kSegments; ++s) {
            float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
            m.vertices.push_back({radius * std::cos(a), y, radius * std::sin(a)});
        }
    }
    const int topIndex = static_cast<int>(m.vertices.size());
    m.vertices.push_back({0, top, 0});
    auto at = [](int ring, int s) { return 1 + ring * kSegments + (s % kSegments); };
    for (int s = 0; s < kSegments; ++s) {
        m.indices.insert(m.indices.end(), {0, at(0, s + 1), at(0, s)});
    }
    for (int r = 0; r + 1 < static_cast<int>(rings.size()); ++r) {
        for (int s = 0; s < kSegments; ++s)
            AddQuad(m, at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
    }
    const int last = static_cast<int>(rings.size()) - 1;
    for (int s = 0; s < kSegments; ++s) {
        m.indices.insert(m.indices.end(), {topIndex, at(last, s), at(last, s + 1)});
    }
    return m;
}

// A half sphere of `radius` centred at height `y`, from its equator towards `sign`.
void AddCap(std::vector<std::pair<float, float>>& rings, float radius, float y, float sign) {
    constexpr int kSteps = 4;
    for (int i = 0; i < kSteps; ++i) {
        int step = sign < 0 ? kSteps - i : i + 1;
        float a = 0.5f * std::numbers::pi_v<float> * static_cast<float>(step) / (kSteps + 1);
        rings.push_back({radius * std::cos(a), y + sign * radius * std::sin(a)});
    }
}

}  // namespace

std::optional<MeshData> BuiltInMesh(std::string_view name) {
    if (name == "box") return Box();
    if (name == "sphere") {
        std::vector<std::pair<float, float>> rings;
        AddCap(rings, 0.5f, 0, -1);
        rings.push_back({0.5f, 0});
        AddCap(rings, 0.5f, 0, 1);
        return Revolve(rings, -0.5f, 0.5f);
    }
    if (name == "capsule") {
        std::vector<std::pair<float, float>> rings;
        AddCap(rings, 0.5f, -0.5f, -1);
        rings.push_back({0.5f, -0.5f});
        rings.push_back({0.5f, 0.5f});
        AddCap(rings, 0.5f, 0.5f, 1);
        return Revolve(rings, -1, 1);
    }
    if (name == "cylinder") return Revolve({{0.5f, -1}, {0.5f, 1}}, -1, 1);
    if (name == "plane") {
        MeshData m;
        m.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        m.indices = {0, 2, 1, 0, 3, 2};
        return m;
    }
    return std::nullopt;
}

}  // namespace engine::physics
