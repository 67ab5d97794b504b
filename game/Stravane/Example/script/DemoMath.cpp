/*
 * Converts and subtracts numbers in a wider type first, so results outside the int range stop at
 * its ends.
 */
#include "game/Stravane/Example/script/DemoMath.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Stravane::DemoMath {

int truncate(float value) {
    if (std::isnan(value)) return 0;
    // A double holds both int limits exactly; a float would round 2147483647 up to 2147483648.
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    const double v = std::trunc(static_cast<double>(value));
    if (v <= lo) return std::numeric_limits<int>::min();
    if (v >= hi) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

int subtract(int a, int b) {
    // In 64 bits the lowest int minus 1 does not overflow.
    const std::int64_t r = static_cast<std::int64_t>(a) - b;
    if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

} // namespace Stravane::DemoMath
