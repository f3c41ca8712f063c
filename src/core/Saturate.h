#pragma once
// Sums of money, fares, takings and spawn weights: added in 64 bits and held
// to the range of an int, so that a fare or a weight a file makes huge stops
// a total at the largest amount instead of wrapping it round to a negative one.

#include <cstdint>
#include <limits>

inline int clampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(v);
}

// a + b, held to the range of an int.
inline int addClamped(int a, int64_t b) { return clampToInt(int64_t(a) + b); }
