#pragma once

#include <algorithm>

#include "engine/core/Math.h"

// Limits that keep Bullet's shapes sound. Internal to the physics layer.
namespace engine::physics {

// Smaller extents make Bullet's margins swallow the shape.
inline constexpr float kMinExtent = 1e-4f;
// Bullet's default collision margin; shapes thinner than twice this get a smaller one.
inline constexpr float kDefaultMargin = 0.04f;

inline float MaxComponent(const Vec3& v) {
    return std::max({v.x, v.y, v.z});
}
inline float MinComponent(const Vec3& v) {
    return std::min({v.x, v.y, v.z});
}

}  // namespace engine::physics
