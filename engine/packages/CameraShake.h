#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

// A small jolt for a camera rig: an offset of up to `metres` on each axis that dies away
// linearly over `seconds`, added to wherever the rig puts its camera. A stronger shake takes
// over a weaker one; a weaker one during a stronger is ignored.
class CameraShake {
public:
    void Start(float metres, float seconds) {
        if (!(metres > 0) || !(seconds > 0) || metres < Strength()) return;
        metres_ = metres;
        seconds_ = left_ = seconds;
        clock_ = 0;
    }
    // Advances by `dt` seconds and gives the offset to add now; zero once it has died away.
    Vec3 Step(float dt) {
        offset_ = Vec3(0);
        if (left_ <= 0) return offset_;
        clock_ += dt;
        left_ = std::max(0.0f, left_ - dt);
        // Three unrelated wobbles, so the shake reads as a jolt and not as a swing.
        offset_ = Strength() * Vec3(std::sin(clock_ * 71.0f), std::sin(clock_ * 53.0f + 1.3f),
                                    std::sin(clock_ * 61.0f + 2.1f));
        return offset_;
    }
    Vec3 offset() const { return offset_; }  // as of the last Step

private:
    float Strength() const { return left_ > 0 ? metres_ * left_ / seconds_ : 0.0f; }

    float metres_ = 0;
    float seconds_ = 0;  // the shake's whole length
    float left_ = 0;     // seconds
    float clock_ = 0;    // seconds into the shake
    Vec3 offset_{0};
};

}  // namespace engine
