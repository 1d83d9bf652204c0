/*
 * Stores a box as centre and full size, and works out half extents and corners on each call;
 * points on a face count as inside.
 */
#pragma once

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 size{0, 0, 0};

    Vec3 extents() const { return size * 0.5f; }
    Vec3 min() const { return center - extents(); }
    Vec3 max() const { return center + extents(); }
    bool Contains(const Vec3& point) const {
        return glm::all(glm::greaterThanEqual(point, min())) &&
               glm::all(glm::lessThanEqual(point, max()));
    }
};

}  // namespace engine
