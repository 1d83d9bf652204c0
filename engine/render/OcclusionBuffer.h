#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A small depth picture of one camera's view, into which a few large opaque boxes are drawn on
// the CPU each frame, so that instances wholly hidden behind them are left out before their data
// is sent. Conservative on both sides: a box covers only the pixels it covers whole, each at the
// farthest depth its surface has within that pixel; a box tested counts as hidden only when every
// pixel its outline may touch is covered nearer than its own nearest corner. So nothing that
// could show is ever left out; what the buffer misses is drawn as before.
class OcclusionBuffer {
public:
    // Starts a frame, empty: the camera's view matrix (left-handed, +Z forward), the tangent of
    // half its vertical field of view (> 0), its aspect (width over height, > 0), its near
    // plane (metres, > 0) and the buffer's size in pixels (each >= 1).
    void Begin(const Mat4& view, float tanHalfHeight, float aspect, float nearPlane, int width,
               int height);
    // Draws the box that the unit cube centred on the origin becomes under `model` (any affine
    // map: rotated, scaled, mirrored). A box that reaches nearer than the near plane (the picture
    // shows through where it is clipped) or behind the eye, or that is flat, is not drawn;
    // returns whether it was.
    bool AddOccluder(const Mat4& model);
    // Whether the box [-halfExtents, halfExtents] under `model` is hidden behind what was drawn
    // at every pixel it may touch. One that reaches nearer than the near plane never is.
    bool Hides(const Mat4& model, const Vec3& halfExtents) const;

    int width() const { return width_; }
    int height() const { return height_; }
    int occluders() const { return occluders_; }
    // 1 / depth (1/metres) of the nearest occluder at a pixel (row 0 at the bottom), 0 for none.
    float NearestAt(int x, int y) const {
        return nearest_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(x)];
    }

private:
    // Pixel coordinates (x right, y up, 0 to width/height) of a point in view space.
    Vec2 ToPixel(const Vec3& view) const;

    Mat4 view_{1};
    float near_ = 0.1f;  // metres, > 0
    float tanX_ = 1;     // tangents of half the field of view across and up
    float tanY_ = 1;
    int width_ = 0;
    int height_ = 0;
    int occluders_ = 0;
    std::vector<float> nearest_;  // by pixel, row by row from the bottom
    bool empty_ = true;           // nothing drawn since Begin
};

}  // namespace engine
