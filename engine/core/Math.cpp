#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

float NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // fmod can hand back 360 - epsilon rounded up to 360 after the add.
    return a >= 360.0f ? 0.0f : a;
}

float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float LerpAngle(float from, float to, float t) {
    return from + DeltaAngle(from, to) * std::clamp(t, 0.0f, 1.0f);
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

std::optional<float> FlatHeading(const Quat& rotation) {
    Vec3 forward = rotation * kForward;
    if (forward.x * forward.x + forward.z * forward.z < 0.04f) {
        const Vec3 up = rotation * kUp;
        forward = forward.y > 0 ? -up : up;
    }
    if (forward.x * forward.x + forward.z * forward.z < 1e-6f) return std::nullopt;
    return glm::degrees(std::atan2(forward.x, forward.z));
}

Quat QuatFromEuler(const Vec3& degrees) {
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) *
           AngleAxis(degrees.z, kForward);
}

Vec3 EulerFromQuat(const Quat& rotation) {
    // R = Ry * Rx * Rz: row 1, column 2 is -sin(x). glm indexes [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    float sinX = -m[2][1];
    float x, y, z;
    if (std::abs(sinX) < 0.99999f) {
        x = std::asin(sinX);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: Y and Z turn about the same axis; put it all in Y.
        x = sinX > 0 ? 1.57079632679f : -1.57079632679f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {NormalizeAngle(x * kRadToDeg), NormalizeAngle(y * kRadToDeg),
            NormalizeAngle(z * kRadToDeg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float length = glm::length(forward);
    if (length < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = forward / length;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward is parallel to up: any right will do; take one that keeps +X where it can.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);
    return glm::normalize(glm::quat_cast(basis));
}

}  // namespace engine
