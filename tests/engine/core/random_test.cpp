/*
 * Pins the random generator to exact outputs for known seeds, so a change in how raw bits become
 * ints or floats shows up even when the results still look random. The other tests check that
 * seeding restarts the sequence and that the widest int range holds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"

using namespace engine;

namespace {

// The values a seed gives are fixed: a recorded run replays on any compiler and standard
// library. These were worked out apart from the engine, from the published generator.
TEST(Random, ASeedGivesTheSameValuesEverywhere) {
    Random raw(42);
    EXPECT_EQ(raw.Next(), 0x15780b2e0c2ec716ull);
    EXPECT_EQ(raw.Next(), 0x6104d9866d113a7eull);
    EXPECT_EQ(raw.Next(), 0xae17533239e499a1ull);

    Random integers(42);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i)
        drawn.push_back(integers.Range(0, 100));
    EXPECT_EQ(drawn, (std::vector<int>{42, 2, 9, 93, 76, 84, 54, 7}));

    // Floats are compared exactly, with no tolerance: a change in the last bit would already make
    // a replay drift.
    Random reals(42);
    EXPECT_EQ(reals.Range(0.0f, 1.0f), 0.1393815279006958f);
    EXPECT_EQ(reals.Range(0.0f, 1.0f), 0.21907174587249756f);
    EXPECT_EQ(reals.Value(), 0.570640504360199f);
    EXPECT_EQ(reals.Value(), 0.027440428733825684f);

    Random mixed(42);
    EXPECT_EQ(mixed.Range(-5, 5), -3);
    EXPECT_EQ(mixed.Range(-5, 5), -3);
    EXPECT_EQ(mixed.Range(-5, 5), 4);
    EXPECT_EQ(mixed.Range(-5, 5), -2);
    EXPECT_EQ(mixed.Range(INT_MIN, INT_MAX), 1624455908);
}

TEST(Random, SeedingAgainRestartsTheSequenceAndSeedZeroWorks) {
    Random a(0);
    const std::uint64_t first = a.Next();
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, a.Next());
    a.Seed(0);
    EXPECT_EQ(a.Next(), first);
    EXPECT_NE(Random(1).Next(), first);
}

TEST(Random, TheWidestIntegerRangeStaysInside) {
    // INT_MAX - INT_MIN does not fit in an int, so the width of this range needs a wider or
    // unsigned type. With seed 5, 200 draws must show both signs and never the excluded INT_MAX.
    Random r(5);
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = r.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

}  // namespace
