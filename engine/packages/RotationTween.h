#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Turns its object, in local Euler angles (degrees), from `from` towards `to` over `duration`
// seconds of game time while it is enabled. Enabling it plays the turn from the start;
// disabling it halts the object where it stands. The angles are blended one by one, so a turn
// of 0 to 360 is a whole spin.
class RotationTween : public Component {
public:
    enum class Style { Once, Loop, PingPong };

    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    float duration = 1;  // seconds, > 0
    // Once: stops at `to`; Loop: starts again at `from`; PingPong: turns back and forth.
    Style style = Style::Once;

    // The share of the way from `from` to `to` reached, 0 to 1.
    float progress() const { return progress_; }

    void OnEnable() override;
    void Update() override;

private:
    void Apply();

    double elapsed_ = 0;
    float progress_ = 0;
};

}  // namespace engine
