#include "engine/math/Random.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * kPi;

} // namespace

Random::Random(std::uint32_t seed) : generator_(seed) {}

void Random::seed(std::uint32_t seed) { generator_.seed(seed); }

std::uint32_t Random::nextBits() { return static_cast<std::uint32_t>(generator_()); }

std::uint32_t Random::below(std::uint32_t span) {
    // Reject the top few values that would make the low remainders more likely than the rest.
    const std::uint64_t values = std::uint64_t{1} << 32;
    const std::uint64_t limit = values - values % span;
    std::uint32_t bits = nextBits();
    while (bits >= limit) {
        bits = nextBits();
    }
    return bits % span;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const auto span =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + below(span));
}

int Random::rangeInclusive(int min, int max) {
    if (min > max) {
        return max;
    }
    const std::int64_t span = static_cast<std::int64_t>(max) - min + 1;
    if (span > static_cast<std::int64_t>(UINT32_MAX)) {
        // The whole int range: every bit pattern is a valid answer.
        return static_cast<int>(static_cast<std::int64_t>(nextBits()) + INT32_MIN);
    }
    return static_cast<int>(min + static_cast<std::int64_t>(below(static_cast<std::uint32_t>(span))));
}

float Random::range(float min, float max) {
    const float result = min + (max - min) * value();
    // The sum can round one step past the far end; keep it inside.
    const float low = std::fmin(min, max);
    const float high = std::fmax(min, max);
    return std::fmin(std::fmax(result, low), high);
}

float Random::value() {
    // 24 bits fill a float's significand; dividing by 2^24 - 1 makes both 0 and 1 reachable,
    // and the division is exact at both ends.
    const auto steps = static_cast<float>(nextBits() >> 8);
    return steps / 16777215.0f;
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        const Vec3 point(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f) {
            return point;
        }
    }
}

Vec3 Random::onUnitSphere() {
    // Archimedes: z uniform on [-1, 1] with a uniform angle covers the surface evenly.
    const float z = range(-1.0f, 1.0f);
    const float turn = kTwoPi * value();
    const float radius = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return Vec3(radius * std::cos(turn), radius * std::sin(turn), z);
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 point(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f) {
            return point;
        }
    }
}

Quat Random::rotation() {
    // Shoemake's subgroup method: uniform over the unit quaternions, hence over orientations.
    const float u1 = value();
    const float u2 = value();
    const float u3 = value();
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    const Quat q(b * std::cos(kTwoPi * u3), a * std::sin(kTwoPi * u2), a * std::cos(kTwoPi * u2),
                 b * std::sin(kTwoPi * u3));
    return glm::normalize(q);
}

Random& Random::global() {
    static Random instance;
    return instance;
}

} // namespace engine
