#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Triangles with outward normals, wound counter-clockwise as seen from outside (the side the
// normal points to), so back faces can be culled.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

MeshData MakePrimitive(PrimitiveMesh mesh);

}  // namespace engine
