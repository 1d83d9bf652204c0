#pragma once

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace game {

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
    rig.SetEulerAngles({engine::LerpAngle(angles.x, target.x, t),
                        engine::LerpAngle(angles.y, target.y, t),
                        engine::LerpAngle(angles.z, target.z, t)});
}

}  // namespace game
