/*
 * Checks that ShortestText and ReadNumber agree with each other and with fixed expectations, for
 * both double and float. Tables pin down the exact layout written and the syntax accepted, and
 * random values check that text reads back to the same bits. Where the standard library offers
 * floating-point to_chars, its output serves as a second reference. The random tests use fixed
 * seeds, so a failure can be repeated.
 */
#include "engine/core/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace engine {
namespace {

// Reinterprets the bits in either direction between a float type and an integer of the same size;
// memcpy does this without breaking aliasing rules.
template <class To, class From>
To Bits(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

TEST(NumberText, WritesShortestTextInTheShorterLayout) {
    struct Case {
        double value;
        const char* text;
    };
    // The shorter of plain and exponent layout wins, and plain wins a tie: 0.001 and 1e-03 both
    // take 5 characters, so "0.001" is expected, while 0.00001 takes 7 against 5 for "1e-05".
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-1.5e-7, "-1.5e-07"},
        {123456789.0, "123456789"},
        {1e21, "1e+21"},
        {1e300, "1e+300"},
        {12345e10, "1.2345e+14"},
        {123456789012345680000.0, "123456789012345683968"},  // whole: exact digits
        {100.0, "100"},
        {1e-5, "1e-05"},
        {0.001, "0.001"},
        {5e-324, "5e-324"},                                   // the smallest subnormal
        {2.2250738585072009e-308, "2.225073858507201e-308"},  // the largest subnormal
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortestText(c.value), c.text) << c.text;
    }
    // Floats need their own shortest digits: 0.1f widened to double would need
    // "0.10000000149011612".
    EXPECT_EQ(ShortestText(0.1f), "0.1");
    EXPECT_EQ(ShortestText(1e-45f), "1e-45");  // the smallest float subnormal
    EXPECT_EQ(ShortestText(16777216.0f), "16777216");
    // Seven digits identify this float, but "-2.220204e+09" is longer than the plain layout, which
    // then shows the exact whole value instead of zeros.
    EXPECT_EQ(ShortestText(-2220204032.0f), "-2220204032");
    // Infinity can be written, though ReadNumber refuses "inf"; the round trip below therefore
    // skips non-finite values.
    EXPECT_EQ(ShortestText(std::numeric_limits<double>::infinity()), "inf");
}

// Random bit patterns cover every exponent, subnormals and both signs.
TEST(NumberText, ReadsBackEveryValueItWrites) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double d = Bits<double>(random());
        const float f = Bits<float>(static_cast<std::uint32_t>(random()));
        if (std::isfinite(d)) {
            double back = 1;
            ASSERT_EQ(ReadNumber(ShortestText(d), back), NumberRead::Ok) << ShortestText(d);
            // Comparing bits also catches a lost sign on zero, since -0.0 == 0.0 is true.
            EXPECT_EQ(Bits<std::uint64_t>(back), Bits<std::uint64_t>(d)) << ShortestText(d);
        }
        if (std::isfinite(f)) {
            float back = 1;
            ASSERT_EQ(ReadNumber(ShortestText(f), back), NumberRead::Ok) << ShortestText(f);
            EXPECT_EQ(Bits<std::uint32_t>(back), Bits<std::uint32_t>(f)) << ShortestText(f);
        }
    }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the standard library has floating-point to_chars, both builds must write what it writes.
TEST(NumberText, WritesWhatToCharsWrites) {
    std::mt19937_64 random(11);
    // The range passes both ends of double, so some powers underflow to zero and others overflow
    // to infinity, which is skipped below.
    std::uniform_real_distribution<double> exponent(-330, 310);
    for (int i = 0; i < 20000; ++i) {
        // Signs alternate, and every third value is a bare power of ten while the others carry
        // more digits.
        const double d =
            (i % 2 ? 1 : -1) * std::pow(10.0, exponent(random)) * (i % 3 == 0 ? 1.0 : 1.2345678);
        const float f = static_cast<float>(d);
        char buffer[64];
        if (std::isfinite(d)) {
            char* end = std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
            // to_chars writes no terminating zero, so the returned end pointer bounds the string.
            ASSERT_EQ(ShortestText(d), std::string(buffer, end));
        }
        if (std::isfinite(f)) {
            char* end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
            ASSERT_EQ(ShortestText(f), std::string(buffer, end));
        }
    }
}
#endif

// A point needs a digit after it but not before it, so ".5" is read and "1." refused. The value
// column matters only for Ok rows.
TEST(NumberText, ReadsOnlyPlainDecimals) {
    struct Case {
        const char* text;
        NumberRead result;
        double value;
    };
    const Case cases[] = {
        {"0", NumberRead::Ok, 0},
        {"-2.5", NumberRead::Ok, -2.5},
        {".5", NumberRead::Ok, 0.5},
        {"3e2", NumberRead::Ok, 300},
        {"1E-2", NumberRead::Ok, 0.01},
        {"5e-324", NumberRead::Ok, 5e-324},
        {"1e400", NumberRead::OutOfRange, 0},
        {"-1e400", NumberRead::OutOfRange, 0},
        {"", NumberRead::NotANumber, 0},
        {"-", NumberRead::NotANumber, 0},
        {"1.", NumberRead::NotANumber, 0},
        {"+1", NumberRead::NotANumber, 0},
        {" 1", NumberRead::NotANumber, 0},
        {"1 ", NumberRead::NotANumber, 0},
        {"1e", NumberRead::NotANumber, 0},
        {"0x10", NumberRead::NotANumber, 0},
        {"inf", NumberRead::NotANumber, 0},
        {"Infinity", NumberRead::NotANumber, 0},
        {"nan", NumberRead::NotANumber, 0},
        {"1,5", NumberRead::NotANumber, 0},
    };
    for (const Case& c : cases) {
        // No row expects 99, so a write to the output on failure shows up.
        double value = 99;
        EXPECT_EQ(ReadNumber(c.text, value), c.result) << '"' << c.text << '"';
        if (c.result == NumberRead::Ok)
            EXPECT_EQ(value, c.value) << c.text;
        else
            EXPECT_EQ(value, 99) << "left alone on failure: " << c.text;
    }
    // Range is judged by the target type: 1e39 is above the largest float, about 3.4e38.
    float f = 0;
    EXPECT_EQ(ReadNumber("1e39", f), NumberRead::OutOfRange);  // beyond float, within double
    EXPECT_EQ(ReadNumber("0.1", f), NumberRead::Ok);
    EXPECT_EQ(f, 0.1f);
}

}  // namespace
}  // namespace engine
