#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace game {

// The angle `t` of the way from `from` to `to` (degrees), along the shorter arc of the circle.
inline float LerpAngle(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return from + delta * t;
}

// One frame of a showcase camera's glide: `rig` covers the fraction `t` (clamped to 0..1) of the
// remaining way to `view`, in position and in each Euler angle on its own, so it slows down as
// it arrives and never overshoots.
inline void GlideToward(engine::Transform& rig, const engine::Transform& view, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const engine::Vec3 from = rig.position();
    const engine::Vec3 to = view.position();
    rig.SetPosition(from + (to - from) * t);
    const engine::Vec3 angles = rig.eulerAngles();
    const engine::Vec3 target = view.eulerAngles();
    rig.SetEulerAngles({LerpAngle(angles.x, target.x, t), LerpAngle(angles.y, target.y, t),
                        LerpAngle(angles.z, target.z, t)});
}

}  // namespace game
