/*
 * Converts numbers to text and back through double-conversion, with its own layout and grammar
 * around the library. Writing goes from ShortestText through Shortest, which gets the digits, to
 * Layout, which builds a fixed and a scientific form and returns the shorter. Reading checks the
 * grammar first, then converts, and sets the output value only when the result is Ok.
 */
#include "engine/core/NumberText.h"

#include <double-conversion/double-conversion.h>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

using double_conversion::DoubleToStringConverter;
using double_conversion::StringToDoubleConverter;

// Lays out the shortest digits as std::to_chars does: `point` is where the decimal point falls
// relative to the digits (value = 0.digits x 10^point).
std::string Layout(double value, bool negative, const char* digits, int length, int point) {
    std::string fixed;
    if (point <= 0) {
        // For 0.05 the digits are "5" and point is -1, which gives "0." + "0" + "5".
        fixed = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= length) {
        // A whole number: to_chars writes its exact digits, not the shortest ones padded with
        // zeros. Only reached when it is no longer than the scientific form (under 25 digits).
        if (point <= 24) {
            char exact[64];
            bool sign = false;
            int exactLength = 0;
            int exactPoint = 0;
            // 2^60 has the shortest digits 1152921504606847 and point 19; padding would give
            // ...847000, while the exact digits end in ...846976.
            DoubleToStringConverter::DoubleToAscii(value, DoubleToStringConverter::FIXED, 0, exact,
                                                   sizeof exact, &sign, &exactLength, &exactPoint);
            fixed = std::string(exact, static_cast<std::size_t>(exactLength)) +
                    std::string(static_cast<std::size_t>(exactPoint - exactLength), '0');
        } else {
            // The nines are a filler that only has to lose the length comparison: it has at least
            // 25 characters, while 17 digits with a point and "e+308" make 23.
            fixed = std::string(static_cast<std::size_t>(point), '9');  // longer than scientific
        }
    } else {
        // For 12.5 the digits "125" split at point 2 into "12" and "5".
        fixed = std::string(digits, static_cast<std::size_t>(point)) + "." + (digits + point);
    }
    std::string scientific(1, digits[0]);
    if (length > 1) scientific += "." + std::string(digits + 1);
    const int exponent = point - 1;
    const int magnitude = std::abs(exponent);
    scientific += exponent < 0 ? "e-" : "e+";
    // The exponent has at least two digits, which counts in the comparison below: 100000 becomes
    // "1e+05", but 10000 ties with "1e+04" at five characters and stays fixed.
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);
    std::string out = negative ? "-" : "";
    out += fixed.size() <= scientific.size() ? fixed : scientific;
    return out;
}

template <class T>
std::string Shortest(T value, DoubleToStringConverter::DtoaMode mode) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Negative zero equals 0, so the sign bit has to tell them apart.
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char digits[DoubleToStringConverter::kBase10MaximalLength + 1];
    bool negative = false;
    int length = 0;
    int point = 0;
    DoubleToStringConverter::DoubleToAscii(static_cast<double>(value), mode, 0, digits,
                                           sizeof digits, &negative, &length, &point);
    return Layout(static_cast<double>(value), negative, digits, length, point);
}

// The grammar both readers accept, checked before conversion so the converter's leniency (spaces,
// "+", "Infinity") never widens it.
bool IsDecimal(std::string_view text) {
    std::size_t i = 0;
    // Moves past a run of digits and tells whether there was at least one.
    auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > start;
    };
    if (i < text.size() && text[i] == '-') ++i;
    const bool whole = digits();
    bool fraction = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        fraction = digits();
        // A point needs a digit after it but none before: ".5" passes, "1." does not.
        if (!fraction) return false;
    }
    if (!whole && !fraction) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits()) return false;
    }
    // Anything left over, such as a trailing space, makes the whole text invalid.
    return i == text.size();
}

const StringToDoubleConverter& Reader() {
    static const StringToDoubleConverter reader(StringToDoubleConverter::NO_FLAGS, 0.0, 0.0,
                                                nullptr, nullptr);
    return reader;
}

}  // namespace

std::string ShortestText(double value) {
    return Shortest(value, DoubleToStringConverter::SHORTEST);
}

std::string ShortestText(float value) {
    // The single mode finds the shortest digits that identify a float; in double mode 0.1f would
    // come out as 0.10000000149011612.
    return Shortest(value, DoubleToStringConverter::SHORTEST_SINGLE);
}

NumberRead ReadNumber(std::string_view text, double& value) {
    // The converter takes its length as an int, so a longer text is refused before the cast.
    if (!IsDecimal(text) || text.size() > INT_MAX) return NumberRead::NotANumber;
    int used = 0;
    const double read = Reader().StringToDouble(text.data(), static_cast<int>(text.size()), &used);
    if (used != static_cast<int>(text.size())) return NumberRead::NotANumber;
    // Overflow shows up as infinity, which can't come from the text itself because the grammar has
    // no "inf". A value too small for the type is not an error and rounds to zero or a subnormal.
    if (std::isinf(read)) return NumberRead::OutOfRange;
    value = read;
    return NumberRead::Ok;
}

NumberRead ReadNumber(std::string_view text, float& value) {
    if (!IsDecimal(text) || text.size() > INT_MAX) return NumberRead::NotANumber;
    int used = 0;
    // Converts straight to float, since going through double would round twice and could land on a
    // neighbouring float.
    const float read = Reader().StringToFloat(text.data(), static_cast<int>(text.size()), &used);
    if (used != static_cast<int>(text.size())) return NumberRead::NotANumber;
    if (std::isinf(read)) return NumberRead::OutOfRange;
    value = read;
    return NumberRead::Ok;
}

}  // namespace engine
