#pragma once

#include <cmath>
#include <limits>

namespace game {

// Saved counters and balances are 32-bit: at the limit they stay there instead of wrapping.
inline int SaturatingAdd(int value, int add) {
    int sum = 0;
    if (!__builtin_add_overflow(value, add, &sum)) return sum;
    return add > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// The whole points of a float total, rounded down; beyond the 32-bit range it is the limit and
// a total that is not a number counts as none, where a plain cast would be undefined.
inline int WholePoints(float total) {
    if (std::isnan(total)) return 0;
    const double whole = std::floor(static_cast<double>(total));
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(whole);
}

}  // namespace game
