/*
 * Keeps a running clock and derives the rotation from it anew each frame, so no error builds up in
 * the angles.
 */
#include "engine/packages/RotationTween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void RotationTween::OnEnable() {
    elapsed_ = 0;
    Apply();
}

void RotationTween::Update() {
    elapsed_ += world().time().deltaTime;
    Apply();
}

void RotationTween::Apply() {
    // A zero, negative or NaN duration goes straight to `to`.
    if (!(duration > 0)) {
        progress_ = 1;
    } else {
        // For a duration of 2 and 3.5 seconds elapsed, cycles is 1.75: `Once` gives 1, `Loop` 0.75
        // and `PingPong` 0.25.
        double cycles = elapsed_ / duration;
        switch (style) {
            case Style::Once:
                progress_ = static_cast<float>(std::min(cycles, 1.0));
                break;
            case Style::Loop:
                progress_ = static_cast<float>(cycles - std::floor(cycles));
                break;
            case Style::PingPong: {
                double phase = std::fmod(cycles, 2.0);
                progress_ = static_cast<float>(phase <= 1 ? phase : 2 - phase);
                break;
            }
        }
    }
    transform().SetLocalEulerAngles(from + (to - from) * progress_);
}

}  // namespace engine
