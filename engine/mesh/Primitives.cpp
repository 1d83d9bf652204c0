#include "engine/mesh/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// How finely a round shape is cut: `segments` around it (a multiple of 4, so that it still
// reaches its full width on both axes) and `rings` from pole to pole (even, so that the
// equator is a ring). Level 0 is the finest.
struct Detail {
    int segments;
    int rings;
};
constexpr Detail kDetails[kPrimitiveDetailLevels] = {{16, 12}, {12, 6}, {8, 4}};

// Our axes are left-handed, so "counter-clockwise seen from outside" means the plain cross
// product of the edges points inwards. Each triangle is checked against its vertex normals and
// turned when needed, which keeps the builders below free of winding bookkeeping.
void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vec3& pa = m.vertices[a].position;
    Vec3 face = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
    Vec3 normal = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
    if (glm::dot(face, normal) > 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

void AddQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

std::uint32_t AddVertex(MeshData& m, Vec3 position, Vec3 normal, Vec2 uv) {
    m.vertices.push_back(Vertex{position, normal, uv});
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

MeshData Box() {
    MeshData m;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // Two axes spanning the face.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        Vec3 v = glm::cross(n, u);
        Vec3 centre = n * 0.5f;
        std::uint32_t a = AddVertex(m, centre - u * 0.5f - v * 0.5f, n, {0, 0});
        std::uint32_t b = AddVertex(m, centre + u * 0.5f - v * 0.5f, n, {1, 0});
        std::uint32_t c = AddVertex(m, centre + u * 0.5f + v * 0.5f, n, {1, 1});
        std::uint32_t d = AddVertex(m, centre - u * 0.5f + v * 0.5f, n, {0, 1});
        AddQuad(m, a, b, c, d);
    }
    return m;
}

// Rings of a surface of revolution about Y: each ring is (height, radius, normal y, normal
// radial, v), joined ring to ring.
struct Ring {
    float y, radius, ny, nr, v;
};

void AddLathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    std::uint32_t first = static_cast<std::uint32_t>(m.vertices.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float angle = u * 2 * kPi;
            Vec3 radial(std::cos(angle), 0, std::sin(angle));
            Vec3 normal = glm::normalize(radial * r.nr + Vec3(0, r.ny, 0));
            AddVertex(m, radial * r.radius + Vec3(0, r.y, 0), normal, {u, r.v});
        }
    }
    const std::uint32_t row = segments + 1;
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = first + static_cast<std::uint32_t>(i) * row + s;
            // Rings that shrink to a point give zero-area triangles; skip them.
            if (rings[i].radius == 0 && rings[i + 1].radius == 0) continue;
            if (rings[i].radius == 0) {
                AddTriangle(m, a, a + row, a + row + 1);
            } else if (rings[i + 1].radius == 0) {
                AddTriangle(m, a, a + row, a + 1);
            } else {
                AddQuad(m, a, a + 1, a + row + 1, a + row);
            }
        }
    }
}

void AddCap(MeshData& m, float y, float radius, float ny, int segments) {
    std::uint32_t centre = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    std::uint32_t first = static_cast<std::uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float angle = static_cast<float>(s) / segments * 2 * kPi;
        float c = std::cos(angle), sn = std::sin(angle);
        AddVertex(m, {c * radius, y, sn * radius}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * sn});
    }
    for (int s = 0; s < segments; ++s)
        AddTriangle(m, centre, first + s, first + s + 1);
}

// Rings of a half sphere of `radius` centred at height `centre`, from its pole (`up` = +1 for
// the top) to its equator.
std::vector<Ring> Dome(float centre, float radius, float up, float vFrom, float vTo,
                       int ringCount) {
    std::vector<Ring> rings;
    const int steps = ringCount / 2;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;  // 0 at the pole, 1 at the equator
        float polar = t * kPi / 2;
        float s = std::sin(polar), c = std::cos(polar);
        rings.push_back(
            {centre + up * c * radius, s * radius, up * c, s, vFrom + (vTo - vFrom) * t});
    }
    return rings;
}

MeshData Sphere(Detail d) {
    const int ringCount = d.rings;
    MeshData m;
    std::vector<Ring> rings;
    for (int i = 0; i <= ringCount; ++i) {
        float polar = static_cast<float>(i) / ringCount * kPi;  // 0 at the top
        float s = std::sin(polar), c = std::cos(polar);
        rings.push_back({0.5f * c, 0.5f * s, c, s, 1 - static_cast<float>(i) / ringCount});
    }
    rings.front().radius = rings.back().radius = 0;
    AddLathe(m, rings, d.segments);
    return m;
}

MeshData Cylinder(Detail d) {
    MeshData m;
    AddLathe(m, {{1, 0.5f, 0, 1, 1}, {-1, 0.5f, 0, 1, 0}}, d.segments);
    AddCap(m, 1, 0.5f, 1, d.segments);
    AddCap(m, -1, 0.5f, -1, d.segments);
    return m;
}

MeshData Capsule(Detail d) {
    MeshData m;
    std::vector<Ring> rings = Dome(0.5f, 0.5f, 1, 1, 0.75f, d.rings);
    std::vector<Ring> bottom = Dome(-0.5f, 0.5f, -1, 0, 0.25f, d.rings);
    rings.insert(rings.end(), bottom.rbegin(), bottom.rend());
    rings.front().radius = rings.back().radius = 0;
    AddLathe(m, rings, d.segments);
    return m;
}

MeshData Plane() {
    MeshData m;
    const Vec3 up(0, 1, 0);
    std::uint32_t a = AddVertex(m, {-5, 0, -5}, up, {0, 0});
    std::uint32_t b = AddVertex(m, {5, 0, -5}, up, {1, 0});
    std::uint32_t c = AddVertex(m, {5, 0, 5}, up, {1, 1});
    std::uint32_t d = AddVertex(m, {-5, 0, 5}, up, {0, 1});
    AddQuad(m, a, b, c, d);
    return m;
}

}  // namespace

int DetailLevelsOf(PrimitiveMesh mesh) {
    return mesh == PrimitiveMesh::Box || mesh == PrimitiveMesh::Plane ? 1 : kPrimitiveDetailLevels;
}

float SilhouetteError(PrimitiveMesh mesh, int detail) {
    if (DetailLevelsOf(mesh) == 1) detail = 0;
    const Detail d = kDetails[std::clamp(detail, 0, kPrimitiveDetailLevels - 1)];
    // A chord of the circle cut into `segments` lies this far inside it, at its middle; the
    // rings are cut at least as finely.
    return 1 - std::cos(kPi / static_cast<float>(d.segments));
}

float BoundingRadius(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Box:
            return 0.8660254f;  // half the diagonal of the unit cube
        case PrimitiveMesh::Sphere:
            return 0.5f;
        case PrimitiveMesh::Cylinder:
            return 1.1180340f;  // the rim of a cap: sqrt(0.5^2 + 1^2)
        case PrimitiveMesh::Capsule:
            return 1;
        case PrimitiveMesh::Plane:
            return 7.0710678f;  // a corner of the 10 x 10 square
    }
    return 1;
}

MeshData MakePrimitive(PrimitiveMesh mesh, int detail) {
    const Detail d =
        kDetails[DetailLevelsOf(mesh) == 1 ? 0 : std::clamp(detail, 0, kPrimitiveDetailLevels - 1)];
    switch (mesh) {
        case PrimitiveMesh::Box:
            return Box();
        case PrimitiveMesh::Sphere:
            return Sphere(d);
        case PrimitiveMesh::Cylinder:
            return Cylinder(d);
        case PrimitiveMesh::Capsule:
            return Capsule(d);
        case PrimitiveMesh::Plane:
            return Plane();
    }
    return Box();
}

}  // namespace engine
