#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The world's random source; the same seed gives the same run.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void Seed(std::uint64_t seed) { engine_.seed(seed); }

    // An integer in [min, max); min when the range is empty.
    int Range(int min, int max);
    // A real in [min, max], both bounds included.
    float Range(float min, float max);
    // A real in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
