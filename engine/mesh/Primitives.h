#pragma once

#include "engine/data/Codec.h"
#include "engine/mesh/MeshData.h"

namespace engine {

// The shapes built in code. Box and sphere are 1 across; cylinder and capsule are 1 across and
// 2 tall; the plane is 10 by 10 in XZ, facing up.
enum class PrimitiveMesh { Box, Sphere, Cylinder, Capsule, Plane };
inline constexpr int kPrimitiveMeshCount = 5;

template <>
struct EnumNames<PrimitiveMesh> {
    static constexpr const char* names[] = {"box", "sphere", "cylinder", "capsule", "plane"};
};

MeshData MakePrimitive(PrimitiveMesh mesh);

}  // namespace engine
