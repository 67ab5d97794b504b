/*
 * Checks that a seeded generator replays exactly and that its draws keep their ranges and stay
 * centred. Two generators with equal seeds are compared float for float, and one is compared with
 * a plain std::mt19937 to pin how raw output becomes a number. The seeds are fixed, so a failure
 * repeats on the next run. The number of raw draws a call consumes matters as much as its result,
 * because one extra draw shifts everything after it.
 */
#include "engine/math/Random.h"

#include "tests/engine/math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace engine {
namespace {

// A mix of every kind of draw, so a change to any distribution shows.
std::vector<float> drawMix(Random& random) {
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(static_cast<float>(random.range(0, 100)));
        out.push_back(random.range(-5.0f, 5.0f));
        out.push_back(random.value());
        const Vec3 v = random.insideUnitSphere();
        out.insert(out.end(), {v.x, v.y, v.z});
        const Quat q = random.rotation();
        out.insert(out.end(), {q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(MathRandom, SameSeedGivesSameSequence) {
    Random a(42);
    Random b(42);
    EXPECT_EQ(drawMix(a), drawMix(b));

    Random c(43);
    Random d(42);
    EXPECT_NE(drawMix(c), drawMix(d));

    // Reseeding replays from the start.
    Random e(42);
    const std::vector<float> first = drawMix(e);
    // Moves the generator on, so that seed() has a used state to reset.
    drawMix(e);
    e.seed(42);
    EXPECT_EQ(drawMix(e), first);
}

TEST(MathRandom, GlobalSourceReplaysAfterSeed) {
    Random& global = Random::global();
    // One shared object, so seeding it through one reference affects all its users.
    EXPECT_EQ(&global, &Random::global());
    global.seed(9);
    const std::vector<float> first = drawMix(global);
    global.seed(9);
    EXPECT_EQ(drawMix(global), first);
    // The global source outlives this test, so it is left in a known state.
    global.seed(1);
}

TEST(MathRandom, DrawsFollowTheStandardGenerator) {
    // The generator's output is fixed by the language standard and the distributions are our
    // own, so a seed replays identically on every platform and library.
    std::mt19937 reference(1);
    Random random(1);
    const std::uint32_t first = static_cast<std::uint32_t>(reference());
    // The top 24 bits are kept, which a float holds exactly, and divided by 2^24 - 1, so the
    // largest draw gives exactly 1.
    EXPECT_EQ(random.value(), static_cast<float>(first >> 8) / 16777215.0f);
    const std::uint32_t second = static_cast<std::uint32_t>(reference());
    // Matching the second raw output also shows that value() consumed just one.
    EXPECT_EQ(random.range(0, 10), static_cast<int>(second % 10));
}

TEST(MathRandom, WholeNumbersExcludeTheUpperBound) {
    Random random(5);
    std::array<int, 3> counts{};
    for (int i = 0; i < 30000; ++i) {
        const int n = random.range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        ++counts[static_cast<std::size_t>(n)];
    }
    // The spread of each count is about sqrt(30000 * 1/3 * 2/3) = 82, so a miss by 1000 means bias
    // and not chance.
    for (int count : counts) {
        EXPECT_GT(count, 9000); // about 10000 each
        EXPECT_LT(count, 11000);
    }
    bool sawMinusOne = false;
    bool sawZero = false;
    for (int i = 0; i < 1000; ++i) {
        const int n = random.range(-1, 1);
        ASSERT_TRUE(n == -1 || n == 0) << n;
        sawMinusOne = sawMinusOne || n == -1;
        sawZero = sawZero || n == 0;
    }
    EXPECT_TRUE(sawMinusOne && sawZero);
}

TEST(MathRandom, WholeNumberEdgeRanges) {
    Random random(5);
    Random reference(5);
    // An empty range answers without a draw, so the sequences stay in step.
    EXPECT_EQ(random.range(5, 5), 5);
    // With reversed bounds, range returns its first argument and rangeInclusive its second.
    EXPECT_EQ(random.range(5, 2), 5);
    EXPECT_EQ(random.rangeInclusive(5, 2), 2);
    EXPECT_EQ(random.value(), reference.value());

    constexpr int max = std::numeric_limits<int>::max();
    constexpr int min = std::numeric_limits<int>::min();
    for (int i = 0; i < 1000; ++i) {
        // max - min is 2^32 - 1, which does not fit an int, so the span has to be computed
        // unsigned.
        ASSERT_LT(random.range(min, max), max);
        ASSERT_EQ(random.range(max - 1, max), max - 1);
        // The count of values is 2^32, which is 0 in 32 bits and so cannot serve as a divisor.
        random.rangeInclusive(min, max); // whole range: any value, no overflow
    }
    bool sawTop = false;
    for (int i = 0; i < 1000; ++i) {
        const int n = random.rangeInclusive(1, 3);
        ASSERT_TRUE(n >= 1 && n <= 3);
        sawTop = sawTop || n == 3;
    }
    EXPECT_TRUE(sawTop);
}

TEST(MathRandom, RealRangeIncludesBothEndsInEitherOrder) {
    Random random(8);
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < 50000; ++i) {
        const float forward = random.range(-2.0f, 3.0f);
        const float reversed = random.range(3.0f, -2.0f);
        ASSERT_TRUE(forward >= -2.0f && forward <= 3.0f) << forward;
        ASSERT_TRUE(reversed >= -2.0f && reversed <= 3.0f) << reversed;
        lowest = std::fmin(lowest, std::fmin(forward, reversed));
        highest = std::fmax(highest, std::fmax(forward, reversed));
    }
    // A draw lands within 1e-3 of a given end once in 5000 times, so 100000 draws come that close
    // about 20 times.
    EXPECT_LT(lowest, -2.0f + 1e-3f);
    EXPECT_GT(highest, 3.0f - 1e-3f);
    EXPECT_EQ(random.range(1.5f, 1.5f), 1.5f);
    for (int i = 0; i < 1000; ++i) {
        const float v = random.value();
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    }
}

TEST(MathRandom, GeometricDraws) {
    Random random(21);
    Vec3 sphereSum = kVec3Zero;
    Vec3 surfaceSum = kVec3Zero;
    Vec3 forwardSum = kVec3Zero;
    float longest = 0.0f;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const Vec3 inside = random.insideUnitSphere();
        ASSERT_LE(glm::length(inside), 1.0f) << test::text(inside);
        longest = std::fmax(longest, glm::length(inside));
        sphereSum += inside;

        const Vec3 surface = random.onUnitSphere();
        ASSERT_NEAR(glm::length(surface), 1.0f, 1e-5f);
        surfaceSum += surface;

        const Vec2 disc = random.insideUnitCircle();
        ASSERT_LE(glm::length(disc), 1.0f);

        const Quat q = random.rotation();
        ASSERT_TRUE(test::isUnit(q));
        forwardSum += q * kVec3Forward;
    }
    // About 3 percent of a ball's volume lies beyond radius 0.99 (1 - 0.99^3), so 20000 even draws
    // reach it hundreds of times.
    EXPECT_GT(longest, 0.99f);
    // Centred: a biased draw would pull the mean off the origin.
    const float n = static_cast<float>(kDraws);
    // The mean of 20000 random unit vectors has a length of about 1 / sqrt(20000) = 0.007, well
    // under the limit.
    EXPECT_LT(glm::length(sphereSum / n), 0.02f);
    EXPECT_LT(glm::length(surfaceSum / n), 0.02f);
    EXPECT_LT(glm::length(forwardSum / n), 0.02f);
}

} // namespace
} // namespace engine
