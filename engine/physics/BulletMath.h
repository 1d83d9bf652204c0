#pragma once

#include <LinearMath/btTransform.h>

#include "engine/core/Math.h"

// Conversions between the engine's GLM types and Bullet's. Internal to the physics layer.
namespace engine::physics {

inline btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 ToVec3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform Pose(const Vec3& position, const Quat& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace engine::physics
