#pragma once
#include <limits>

namespace sh {

// Coins, experience and levels stop at the ends of int instead of wrapping around.
inline int SaturatingAdd(int a, int b) {
    int out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

inline int SaturatingSub(int a, int b) {
    int out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// A float amount truncated toward zero, kept inside int (NaN counts as nothing).
inline int TruncateToInt(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace sh
