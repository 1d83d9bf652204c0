#include "engine/render/OcclusionBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Occluders are drawn this share farther than they are, so rounding never puts one in front of
// a surface it touches.
constexpr float kDepthSlack = 1e-4f;

float Cross(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of `points`, anticlockwise, without repeated or collinear points; returns its
// size (0 to 8).
int Hull(std::array<Vec2, 8> points, std::array<Vec2, 16>& hull) {
    std::sort(points.begin(), points.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    int k = 0;
    for (const Vec2& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    const int lower = k + 1;
    for (int i = 6; i >= 0; --i) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    return k - 1;
}

}  // namespace

void OcclusionBuffer::Begin(const Mat4& view, float tanHalfHeight, float aspect, float nearPlane,
                            int width, int height) {
    view_ = view;
    near_ = std::max(nearPlane, 1e-4f);
    tanY_ = tanHalfHeight;
    tanX_ = tanHalfHeight * aspect;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    occluders_ = 0;
    empty_ = true;
    nearest_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0.0f);
}

Vec2 OcclusionBuffer::ToPixel(const Vec3& v) const {
    return {(v.x / (v.z * tanX_) * 0.5f + 0.5f) * static_cast<float>(width_),
            (v.y / (v.z * tanY_) * 0.5f + 0.5f) * static_cast<float>(height_)};
}

bool OcclusionBuffer::AddOccluder(const Mat4& model) {
    const Mat4 m = view_ * model;
    const Vec3 centre(m[3]);
    const std::array<Vec3, 3> axes{Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
    const float volume = glm::dot(axes[0], glm::cross(axes[1], axes[2]));
    const float extent = glm::length(axes[0]) * glm::length(axes[1]) * glm::length(axes[2]);
    if (!(std::abs(volume) > 1e-6f * extent) || !(extent > 0)) return false;  // flat

    std::array<Vec2, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = centre + axes[0] * ((i & 1) ? 0.5f : -0.5f) +
                       axes[1] * ((i & 2) ? 0.5f : -0.5f) + axes[2] * ((i & 4) ? 0.5f : -0.5f);
        if (!(p.z > near_)) return false;
        corners[static_cast<std::size_t>(i)] = ToPixel(p);
    }

    // Where a ray enters a convex box is where it crosses the last of the faces turned towards
    // the eye: its 1/depth is the least of theirs. Over a face's plane 1/depth is linear in pixel
    // coordinates: q = a x + b y + c.
    struct Plane {
        float a, b, c;
    };
    std::array<Plane, 3> facing{};
    int facingCount = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3& along = axes[static_cast<std::size_t>(axis)];
        Vec3 normal = glm::cross(axes[static_cast<std::size_t>((axis + 1) % 3)],
                                 axes[static_cast<std::size_t>((axis + 2) % 3)]);
        if (glm::dot(normal, along) < 0) normal = -normal;  // outwards on the + side
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 n = normal * side;
            const float d = glm::dot(n, centre + along * (0.5f * side));
            if (!(d < 0)) continue;  // turned away (or edge on through the eye)
            const float w = static_cast<float>(width_), h = static_cast<float>(height_);
            facing[static_cast<std::size_t>(facingCount++)] =
                Plane{2 * n.x * tanX_ / (w * d), 2 * n.y * tanY_ / (h * d),
                      (n.z - n.x * tanX_ - n.y * tanY_) / d};
        }
    }
    if (facingCount == 0) return false;

    std::array<Vec2, 16> hull;
    const int edges = Hull(corners, hull);
    if (edges < 3) return false;
    // Each edge as e(x, y) = ex x + ey y + e0, positive inside; a pixel is inside whole when e is
    // positive at its worst corner.
    struct Edge {
        float ex, ey, e0;
    };
    std::array<Edge, 8> inside{};
    float minX = hull[0].x, maxX = hull[0].x, minY = hull[0].y, maxY = hull[0].y;
    for (int i = 0; i < edges; ++i) {
        const Vec2& a = hull[static_cast<std::size_t>(i)];
        const Vec2& b = hull[static_cast<std::size_t>(i + 1 == edges ? 0 : i + 1)];
        const float ex = -(b.y - a.y), ey = b.x - a.x;
        inside[static_cast<std::size_t>(i)] =
            Edge{ex, ey, -(ex * a.x + ey * a.y) - 0.5f * (std::abs(ex) + std::abs(ey))};
        minX = std::min(minX, a.x);
        maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y);
        maxY = std::max(maxY, a.y);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)) - 1);
    const float xLimit = static_cast<float>(width_);
    bool drew = false;
    for (int y = y0; y <= y1; ++y) {
        const float cy = static_cast<float>(y) + 0.5f;
        // The row's span of pixel centres inside every edge.
        float left = std::max(0.0f, std::floor(minX)) + 0.5f;
        float right = std::min(xLimit, std::ceil(maxX)) - 0.5f;
        for (int i = 0; i < edges && left <= right; ++i) {
            const Edge& e = inside[static_cast<std::size_t>(i)];
            const float rest = e.ey * cy + e.e0;
            if (e.ex > 0) {
                left = std::max(left, -rest / e.ex);
            } else if (e.ex < 0) {
                right = std::min(right, -rest / e.ex);
            } else if (rest < 0) {
                right = left - 1;
            }
        }
        if (left > right) continue;
        const int x0 = static_cast<int>(std::ceil(left - 0.5f));
        const int x1 = static_cast<int>(std::floor(right - 0.5f));
        float* row = &nearest_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
        for (int x = x0; x <= x1; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            float q = 1e30f;
            for (int f = 0; f < facingCount; ++f) {
                const Plane& p = facing[static_cast<std::size_t>(f)];
                q = std::min(q, p.a * cx + p.b * cy + p.c - 0.5f * (std::abs(p.a) + std::abs(p.b)));
            }
            q *= 1 - kDepthSlack;
            float& cell = row[x];
            cell = std::max(cell, q);
            drew = true;
        }
    }
    if (drew) {
        ++occluders_;
        empty_ = false;
    }
    return drew;
}

bool OcclusionBuffer::Hides(const Mat4& model, const Vec3& halfExtents) const {
    if (empty_) return false;
    const Mat4 m = view_ * model;
    const Vec3 centre(m[3]);
    float nearest = 0;  // the largest 1/depth of a corner
    Vec2 low(1e30f), high(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = centre + Vec3(m[0]) * ((i & 1) ? halfExtents.x : -halfExtents.x) +
                       Vec3(m[1]) * ((i & 2) ? halfExtents.y : -halfExtents.y) +
                       Vec3(m[2]) * ((i & 4) ? halfExtents.z : -halfExtents.z);
        if (!(p.z > near_)) return false;
        nearest = std::max(nearest, 1 / p.z);
        const Vec2 pixel = ToPixel(p);
        low = glm::min(low, pixel);
        high = glm::max(high, pixel);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(low.x)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::floor(high.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(low.y)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::floor(high.y)));
    if (x0 > x1 || y0 > y1) return false;  // off the picture: the view's planes decide
    for (int y = y0; y <= y1; ++y) {
        const float* row =
            &nearest_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
        for (int x = x0; x <= x1; ++x) {
            if (!(row[x] > nearest)) return false;
        }
    }
    return true;
}

}  // namespace engine
