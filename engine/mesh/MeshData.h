#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;  // unit length, pointing out of the surface
    Vec2 uv;
};

// Triangles with outward normals, wound counter-clockwise as seen from outside (the side the
// normal points to), so back faces can be culled. Three indices per triangle.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Sets each vertex normal to the area-weighted mean of the faces around it, for meshes given
// as bare positions.
void ComputeNormals(MeshData& mesh);

}  // namespace engine
