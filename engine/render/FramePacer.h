#pragma once

#include <chrono>
#include <optional>

namespace engine {

// Frame timing of the window's loop: the real time each frame steps the world by, and, when
// the display's refresh does not pace the loop (vsync off), when the next frame may start so
// that the loop holds its target rate. The loop sleeps until then instead of spinning.
// After a pause (minimised, out of focus) the first frame gets one target frame of time, not
// the whole pause, so the game goes on where it stood.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // `maxFps` 0: no limit. The first frame and the first after a pause step by 1 / 60 s
    // without a limit.
    explicit FramePacer(int maxFps);

    int maxFps() const { return maxFps_; }
    // Seconds to step the world by for a frame starting at `now`.
    float BeginFrame(Clock::time_point now);
    // When the next frame may start; nothing when it may start at once.
    std::optional<Clock::time_point> NextFrameAt() const;
    // Sleeps until NextFrameAt.
    void Wait() const;
    // The loop stops stepping; the next BeginFrame starts afresh.
    void Pause() { last_.reset(); }

private:
    int maxFps_;
    Clock::duration interval_{};
    std::optional<Clock::time_point> last_;  // start of the last frame
    Clock::time_point next_{};               // earliest start of the next one
};

}  // namespace engine
