#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/nav/NavSettings.h"

namespace engine {

// A box placed in the world: the image of a local box under a transform, so it may be turned,
// scaled or sheared. Corner i has local x, y, z at the high side where bit 0, 1, 2 of i is set.
struct NavBox {
    std::array<Vec3, 8> corners;

    static NavBox FromLocal(const Mat4& localToWorld, const Vec3& center, const Vec3& size);
    Vec3 min() const;
    Vec3 max() const;
};

// What the navigation mesh is built from, in the scene's object order.
struct NavMeshInput {
    std::vector<NavBox> surfaces;
    std::vector<NavBox> obstacles;
};

// Content key of a build: the geometry and every build setting, so equal inputs give equal keys.
std::uint64_t HashNavMeshInput(const NavMeshInput& input, const NavMeshBuildSettings& settings);

}  // namespace engine
