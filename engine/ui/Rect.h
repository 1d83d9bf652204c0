#pragma once

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle in pixels: corner (x, y) and size. Widget rects use screen pixels
// with the origin at the bottom left; overlay labels use GUI pixels with the origin at the top
// left (see Overlay.h).
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    // Edges count as inside; a rect of negative size holds no point.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Keeps fill amounts and slider values in 0..1; NaN (bad data) becomes 0.
inline float Clamp01(float v) {
    if (!(v > 0)) return 0;
    return v < 1 ? v : 1;
}

}  // namespace engine
