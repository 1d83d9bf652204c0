#include "engine/core/Random.h"

namespace engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<long long> pick(min, static_cast<long long>(max) - 1);
    return static_cast<int>(pick(engine_));
}

float Random::Range(float min, float max) {
    // A whole number of 2^24 steps, so both ends can come up.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> pick(0, kSteps);
    double t = static_cast<double>(pick(engine_)) / kSteps;
    return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}

}  // namespace engine
