#pragma once

#include <array>
#include <cstdint>

namespace engine {

// The world's random source; the same seed gives the same run on every compiler and standard
// library: the generator (xoshiro256**, seeded through SplitMix64) and the mapping to ranges are
// our own, so a recorded run replays anywhere.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // An integer in [min, max); min when the range is empty. Every value is equally likely.
    int Range(int min, int max);
    // A real in [min, max], both bounds included, in 2^24 equal steps.
    float Range(float min, float max);
    // A real in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

    // The next raw 64 bits.
    std::uint64_t Next();

private:
    // An integer in [0, count), count > 0, without the bias of a plain remainder.
    std::uint64_t Below(std::uint64_t count);

    std::array<std::uint64_t, 4> state_{};
};

}  // namespace engine
