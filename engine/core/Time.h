#pragma once

namespace engine {

// Game time as the behaviours read it. Held by the world and advanced once a frame.
struct Time {
    float deltaTime = 0;  // seconds of game time this frame (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;   // seconds of real time this frame
    float timeScale = 1;           // 0 freezes game time; updates still run with delta 0
    float fixedDeltaTime = 0.02f;  // seconds per physics step, > 0
    // The most real time one frame may advance, seconds: a longer frame (a stall, a debugger, a
    // huge --dt) is clipped to it before fixed steps, delayed calls and sound see it, so it can
    // pile up neither physics steps nor seconds of mixing.
    static constexpr float kMaxFrameSeconds = 1.0f / 3.0f;
    // game seconds a frame may advance at most, in (0, kMaxFrameSeconds]
    float maximumDeltaTime = kMaxFrameSeconds;
    double time = 0;           // game seconds since the world started
    double unscaledTime = 0;   // real seconds since the world started
    double fixedTime = 0;      // game time of the last fixed step
    long long frameCount = 0;  // frames completed
    bool inFixedStep = false;
};

}  // namespace engine
