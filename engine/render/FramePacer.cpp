#include "engine/render/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine {

namespace {

constexpr float kFreshFrameSeconds = 1.0f / 60.0f;

}  // namespace

FramePacer::FramePacer(int maxFps) : maxFps_(std::max(maxFps, 0)) {
    if (maxFps_ > 0) {
        interval_ = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / maxFps_));
    }
}

float FramePacer::BeginFrame(Clock::time_point now) {
    float seconds =
        maxFps_ > 0 ? std::chrono::duration<float>(interval_).count() : kFreshFrameSeconds;
    if (last_) seconds = std::chrono::duration<float>(now - *last_).count();
    // Frames are scheduled on a steady grid; a frame that started late moves the grid, so a
    // hitch is not followed by a burst of frames catching up.
    next_ = last_ && now < next_ + interval_ ? next_ + interval_ : now + interval_;
    last_ = now;
    return std::max(seconds, 0.0f);
}

std::optional<FramePacer::Clock::time_point> FramePacer::NextFrameAt() const {
    if (maxFps_ == 0 || !last_) return std::nullopt;
    return next_;
}

void FramePacer::Wait() const {
    if (auto at = NextFrameAt()) std::this_thread::sleep_until(*at);
}

}  // namespace engine
