#include "engine/core/Random.h"

namespace engine {

namespace {

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix64 spreads any seed, 0 too, over the whole state, which is then never all zero.
    for (std::uint64_t& word : state_) {
        seed += 0x9e3779b97f4a7c15ull;
        std::uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        word = z ^ (z >> 31);
    }
}

std::uint64_t Random::Next() {
    const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
}

std::uint64_t Random::Below(std::uint64_t count) {
    // Draws below 2^64 mod count would come up once more than the others; they are drawn again.
    const std::uint64_t skip = (0 - count) % count;
    std::uint64_t x = Next();
    while (x < skip)
        x = Next();
    return x % count;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Below(span)));
}

float Random::Range(float min, float max) {
    // A whole number of 2^24 steps, so both ends can come up.
    constexpr std::uint64_t kSteps = 1u << 24;
    const double t = static_cast<double>(Below(kSteps + 1)) / kSteps;
    return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}

}  // namespace engine
