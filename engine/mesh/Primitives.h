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

// The round shapes (sphere, cylinder, capsule) come in levels of detail, 0 the finest, for things
// that are small on screen; the others have only level 0.
inline constexpr int kPrimitiveDetailLevels = 3;
int DetailLevelsOf(PrimitiveMesh mesh);
// How far the faces of a level fall inside the true round surface at most, as a share of its
// radius.
float SilhouetteError(PrimitiveMesh mesh, int detail);
// Radius of the sphere round the shape's origin that holds all of it.
float BoundingRadius(PrimitiveMesh mesh);

// A level beyond the shape's last gives its last.
MeshData MakePrimitive(PrimitiveMesh mesh, int detail = 0);

}  // namespace engine
