#pragma once

#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Axes: +X right, +Y up, +Z forward. Euler angles are in degrees and apply Z, then X, then Y.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

Quat QuatFromEuler(const Vec3& degrees);
// Each angle in [0, 360).
Vec3 EulerFromQuat(const Quat& rotation);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// The angle in [0, 360).
float NormalizeAngle(float degrees);
// The signed shortest turn from `from` to `to`, degrees in (-180, 180]: a half turn is +180.
float DeltaAngle(float from, float to);
// From `from` towards `to` along the shorter way round by the fraction `t`, clamped to 0..1 so
// a long frame never overshoots; a half turn goes the positive way. Not wrapped to 0..360.
float LerpAngle(float from, float to, float t);
// The compass heading of `rotation` in degrees (0 faces +Z, 90 faces +X), as if it stood level:
// from its forward direction laid flat, or for one standing on its nose or tail from its up
// direction. Nothing when both point straight up or down.
std::optional<float> FlatHeading(const Quat& rotation);

}  // namespace engine
