/*
 * Scalar functions that keep no state of their own; the damping pair stores its velocity through a
 * reference the caller passes in. Larger functions are built from smaller ones: clamp bounds
 * interpolation and wrapping, repeat carries pingPong and deltaAngle, and the angle versions turn
 * their target into a shortest turn before using linear code. Float to int conversions make the
 * value whole first, then share one saturating cast. The integer arithmetic goes through unsigned
 * or 64-bit types, so signed 32-bit overflow does not arise.
 */
#include "engine/math/Scalar.h"

#include "engine/math/Spring.h"

#include <cmath>
#include <limits>

namespace engine {

// NaN fails both tests and comes back unchanged.
float clamp(float value, float min, float max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

int clamp(int value, int min, int max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

float clamp01(float value) { return clamp(value, 0.0f, 1.0f); }

float sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// a may be greater than b: inverseLerp(10, 0, 2) is -8 / -10 = 0.8.
float inverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return clamp01((value - a) / (b - a));
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // 3t^2 - 2t^3 has zero slope at both ends; t = 0.25 gives 0.15625. It bends back outside [0,
    // 1], hence the clamp first.
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + sign(target - current) * maxDelta;
}

float repeat(float t, float length) {
    // Negated so that a NaN length lands here too.
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    // floor rounds down, so negative t wraps upwards: repeat(-30, 360) is -30 + 360 = 330.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

double repeat(double t, double length) {
    if (!(length > 0.0)) {
        return 0.0;
    }
    const double r = t - std::floor(t / length) * length;
    return r < 0.0 ? 0.0 : (r > length ? length : r);
}

float pingPong(float t, float length) {
    // One full period is up and down again. With length 3, t = 4 stays 4 and gives 3 - |4 - 3| =
    // 2.
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float deltaAngle(float current, float target) {
    // From 10 to 350 the difference 340 becomes -20; from 350 to 10, -340 wraps to 20. Exactly 180
    // stays positive.
    float delta = repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = deltaAngle(current, target);
    // Landing returns target as given, while a partial step counts on from current: from 350 to
    // 10, a maxDelta of 30 returns 10 and one of 5 returns 355.
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    return moveTowards(current, current + delta, maxDelta);
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float clampAngle(float angle, float min, float max) {
    // fmod keeps the sign, so -350 stays -350 rather than becoming 10: limits such as [-20, 80]
    // are written around zero and must see the angle on the side it was given.
    return clamp(std::fmod(angle, 360.0f), min, max);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    // springStep updates velocity in place, before the landing test. Its limit is maxSpeed *
    // smoothTime, so 10 units per second over 0.5 seconds caps the change at 5 either way.
    const float output = springStep(current, target, velocity, smoothTime, deltaTime, maxSpeed,
                                    [](float change, float maxChange) { return clamp(change, -maxChange, maxChange); });
    // Land on the target instead of passing it; the spring would swing back otherwise.
    if ((target - current > 0.0f) == (output > target)) {
        // Without this the next call would start with the speed that carried the spring past
        // target.
        velocity = 0.0f;
        return target;
    }
    return output;
}

float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
    // Restated relative to current, so the spring sees a short distance: 350 to 10 becomes 350 to
    // 370, and the result may leave [0, 360].
    target = current + deltaAngle(current, target);
    return smoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float roundHalfEven(float value) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default;
    // std::round would send halves away from zero.
    return std::nearbyint(value);
}

namespace {

// value must already be a whole number (or NaN or infinite).
int saturateToInt(float value) {
    // Tested first: NaN fails both range comparisons and would reach the cast.
    if (std::isnan(value)) {
        return 0;
    }
    // -2^31 is exact in float; 2^31 is the first float past the int range.
    if (value >= 2147483648.0f) {
        return std::numeric_limits<int>::max();
    }
    // Strict, because -2^31 itself is a valid int.
    if (value < -2147483648.0f) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

} // namespace

// The four conversions differ only in this inner step: -1.5 gives -2 here and from floorToInt, but
// -1 from ceilToInt and truncToInt.
int roundToInt(float value) { return saturateToInt(roundHalfEven(value)); }

int floorToInt(float value) { return saturateToInt(std::floor(value)); }

int ceilToInt(float value) { return saturateToInt(std::ceil(value)); }

int truncToInt(float value) { return saturateToInt(std::trunc(value)); }

bool approximately(float a, float b) {
    // Scaling by the larger magnitude keeps the test symmetric in a and b. Near 1000 the tolerance
    // is about 0.001.
    const float tolerance = std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1e-6f);
    return std::fabs(b - a) <= tolerance;
}

std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
    // Unsigned sums wrap modulo 2^32, so 2147483647 + 1 comes back as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrappingSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t wrappingMul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    // Widening one operand before the addition makes the whole sum 64-bit, where it cannot
    // overflow.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (sum < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(sum);
}

std::int32_t saturatingSub(std::int32_t a, std::int32_t b) {
    // Not written as adding -b, since negating the lowest int overflows. Here 0 minus that value
    // is 2147483648, which saturates to 2147483647.
    const std::int64_t difference = static_cast<std::int64_t>(a) - b;
    if (difference > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (difference < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(difference);
}

} // namespace engine
