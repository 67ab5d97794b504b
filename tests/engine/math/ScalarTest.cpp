/*
 * Checks the scalar helpers: clamping, interpolation, wrapping, angles in degrees, damping,
 * rounding to int and 32-bit integer arithmetic. The tests concentrate on inputs where a plain
 * formula breaks, such as empty or reversed ranges, zero lengths and frame times, NaN, infinities
 * and integer limits. Results that must land exactly on a bound or target are compared with
 * EXPECT_EQ, the others with a tolerance. The damping functions keep their state in a velocity the
 * caller owns and passes again on the next step, so those tests run whole sequences and not single
 * calls.
 */
#include "engine/math/Scalar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// --- Clamping and interpolation ---------------------------------------------------------------

TEST(MathClamp, ReversedRangeIsDefinedMinWins) {
    EXPECT_EQ(clamp(5.0f, 0.0f, 10.0f), 5.0f);
    EXPECT_EQ(clamp(-1.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(clamp(11.0f, 0.0f, 10.0f), 10.0f);
    // A mirrored bound: below min sets min, else above max sets max.
    EXPECT_EQ(clamp(5.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(clamp(20.0f, 10.0f, 0.0f), 0.0f);
    // The int overload follows the same rule: 7 is below the min of 10, so the min wins.
    EXPECT_EQ(clamp(7, 10, 0), 10);
    EXPECT_EQ(clamp01(1.5f), 1.0f);
    EXPECT_EQ(clamp01(-0.5f), 0.0f);
}

TEST(MathSign, ZeroCountsAsPositive) {
    EXPECT_EQ(sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive too. Copying the sign bit
    // would give -1.
    EXPECT_EQ(sign(-0.0f), 1.0f);
    EXPECT_EQ(sign(3.0f), 1.0f);
    EXPECT_EQ(sign(-1e-30f), -1.0f);
}

TEST(MathLerp, ClampedAndUnclamped) {
    EXPECT_EQ(lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_EQ(lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_EQ(lerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_EQ(inverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // A reversed range works because both differences change sign: (3 - 4) / (2 - 4) = 0.5.
    EXPECT_EQ(inverseLerp(4.0f, 2.0f, 3.0f), 0.5f);
    EXPECT_EQ(inverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    EXPECT_EQ(inverseLerp(2.0f, 2.0f, 2.0f), 0.0f); // empty range, no NaN
    EXPECT_EQ(smoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // t * t * (3 - 2t) at 0.25 is 0.0625 * 2.5 = 0.15625, times the range of 10.
    EXPECT_FLOAT_EQ(smoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_EQ(smoothStep(0.0f, 10.0f, 3.0f), 10.0f);
}

TEST(MathMoveTowards, LandsExactlyAndNeverPasses) {
    EXPECT_EQ(moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(moveTowards(0.0f, 1.0f, 3.0f), 1.0f);
    EXPECT_EQ(moveTowards(5.0f, -5.0f, 2.0f), 3.0f);
    float value = 0.0f;
    // Three steps reach about 0.9, the fourth is cut short at 1, and the remaining ones must stay
    // there.
    for (int i = 0; i < 10; ++i) {
        value = moveTowards(value, 1.0f, 0.3f);
        EXPECT_LE(value, 1.0f);
    }
    EXPECT_EQ(value, 1.0f);
}

// --- Wrapping -----------------------------------------------------------------------------------

TEST(MathRepeat, Table) {
    struct Case {
        float t;
        float length;
        float expected;
    };
    const Case cases[] = {
        {5.0f, 3.0f, 2.0f},
        {-1.0f, 3.0f, 2.0f},
        {3.0f, 3.0f, 0.0f},
        {6.0f, 3.0f, 0.0f},
        {0.25f, 1.0f, 0.25f},
        {-0.25f, 1.0f, 0.75f},
        {7.0f, 0.0f, 0.0f},
        {7.0f, -2.0f, 0.0f},
    };
    // Negative input wraps upwards, so -1 over 3 gives 2 where fmod would give -1. A length of
    // zero or less answers 0, which avoids dividing by it.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(repeat(c.t, c.length), c.expected) << c.t << " over " << c.length;
    }
    // A tiny negative value wraps to just below length, which rounds to length itself in float.
    const float edge = repeat(-1e-8f, 1.0f);
    EXPECT_GE(edge, 0.0f);
    EXPECT_LE(edge, 1.0f);
}

TEST(MathRepeat, DoubleKeepsTheFractionOfLongTimes) {
    // Ten hours of play at a scroll speed of 0.3: float has no fraction left at this magnitude.
    const double t = 36000.0 + 0.125;
    // The product is 10800.0375, and only arithmetic kept in double can meet a tolerance of 1e-9.
    EXPECT_NEAR(repeat(t * 0.3, 1.0), 0.0375, 1e-9);
    EXPECT_EQ(repeat(5.0, 0.0), 0.0);
}

TEST(MathPingPong, Table) {
    struct Case {
        float t;
        float expected;
    };
    // The period is twice the length, here 4: 3 is on the way back at 4 - 3 = 1, and -1 wraps to 3
    // and also gives 1.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 1}, Case{4, 0}, Case{5, 1},
                          Case{-1, 1}, Case{0.5f, 0.5f}}) {
        EXPECT_FLOAT_EQ(pingPong(c.t, 2.0f), c.expected) << c.t;
    }
}

// --- Angles -------------------------------------------------------------------------------------

TEST(MathDeltaAngle, ShortestTurnInHalfOpenRange) {
    struct Case {
        float current;
        float target;
        float expected;
    };
    const Case cases[] = {
        {0, 90, 90},
        {0, 270, -90},
        {350, 10, 20},
        {10, 350, -20},
        {0, 180, 180},
        {0, -180, 180},
        {180, 0, 180},
        {0, 540, 180},
        {720, 0, 0},
        {-10, 10, 20},
    };
    // The result lies in (-180, 180]: a difference of 270 becomes -90, and a half turn reads as
    // +180 whichever way it is written.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(deltaAngle(c.current, c.target), c.expected)
            << c.current << " -> " << c.target;
    }
}

TEST(MathAngles, MoveTowardsAndLerpWrapAround) {
    EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 5), 355);
    // A step that would pass the target returns the target as given, 10 and not 370.
    EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 30), 10);
    EXPECT_FLOAT_EQ(moveTowardsAngle(10, 350, 5), 5);
    // The result is not wrapped: 350 plus half of 20 is 360.
    EXPECT_FLOAT_EQ(lerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(lerpAngle(10, 350, 0.5f), 0);
    // t is clamped to 1, which leaves 10 - 20 = -10, the same direction as 350.
    EXPECT_FLOAT_EQ(lerpAngle(10, 350, 3.0f), -10);
}

TEST(MathClampAngle, Table) {
    struct Case {
        float angle;
        float expected;
    };
    // Limits written around zero, as a camera's pitch limits are.
    const Case cases[] = {
        {50, 50},
        {-30, -20},
        {100, 80},
        {-370, -10},
        {400, 40},
        {720, 0},
        {-400, -20},
        {350, 80},
        {-350, -20},
        {360, 0},
    };
    // Whole turns are removed first with the sign kept, then the limits apply: -370 becomes -10
    // and 400 becomes 40. An angle of 350 is not read as -10. It stays 350 and is clamped to 80,
    // just as -350 goes to -20.
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(clampAngle(c.angle, -20, 80), c.expected) << c.angle;
    }
}

// --- Smooth damping -----------------------------------------------------------------------------

struct DampCase {
    const char* name;
    float from;
    float to;
    float smoothTime;
    float deltaTime;
};

void PrintTo(const DampCase& c, std::ostream* out) {
    *out << c.from << " to " << c.to << ", smooth time " << c.smoothTime << ", dt " << c.deltaTime;
}

class MathSmoothDamp : public ::testing::TestWithParam<DampCase> {};

TEST_P(MathSmoothDamp, ReachesTargetWithoutOvershoot) {
    const DampCase& c = GetParam();
    // Multiplying by this sign lets the same two checks serve rising and falling cases.
    const float direction = c.to > c.from ? 1.0f : -1.0f;
    float value = c.from;
    float velocity = 0.0f;
    // Twelve smooth times of frames, plus 10 for cases with few frames. Frame64 runs 231 + 10
    // steps, LongFrame just 2 + 10.
    const int steps = static_cast<int>(std::ceil(12.0f * c.smoothTime / c.deltaTime)) + 10;
    for (int i = 0; i < steps; ++i) {
        // velocity is read and updated by the call, so it must carry over from step to step.
        const float next = smoothDamp(value, c.to, velocity, c.smoothTime, c.deltaTime);
        ASSERT_FALSE(std::isnan(next) || std::isnan(velocity)) << "step " << i;
        ASSERT_GE((next - value) * direction, 0.0f) << "step " << i << " moved away";
        ASSERT_LE((next - c.to) * direction, 0.0f) << "step " << i << " passed the target";
        value = next;
    }
    // Float resolution near the target stalls the last approach a few steps short.
    EXPECT_NEAR(value, c.to, 1e-4f * std::fmax(1.0f, std::fabs(c.to)));
}

TEST_P(MathSmoothDamp, MaxSpeedIsRespected) {
    const DampCase& c = GetParam();
    // At this speed the trip takes 20 smooth times, so the limit has to act. For Frame64 it is 10
    // / (20 * 0.3), about 1.67 per second.
    const float maxSpeed = std::fabs(c.to - c.from) / (20.0f * c.smoothTime);
    float value = c.from;
    float velocity = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float next = smoothDamp(value, c.to, velocity, c.smoothTime, c.deltaTime, maxSpeed);
        // The actual movement is measured, not the reported velocity, with a small factor for
        // rounding.
        ASSERT_LE(std::fabs(next - value) / c.deltaTime, maxSpeed * 1.0001f) << "step " << i;
        value = next;
    }
}

INSTANTIATE_TEST_SUITE_P(Math, MathSmoothDamp,
                         ::testing::Values(DampCase{"Frame64", 0, 10, 0.3f, 1.0f / 64.0f},
                                           DampCase{"Frame60Slow", 0, 10, 1.0f, 1.0f / 60.0f},
                                           DampCase{"Downwards", 5, -3, 0.1f, 0.02f},
                                           // Frame time capped at 1/3 s, far above smooth time.
                                           DampCase{"LongFrame", 100, 101, 0.05f, 1.0f / 3.0f},
                                           DampCase{"Eighth", -2, 2, 2.0f, 0.125f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MathSmoothDampEdges, ZeroFrameTimeKeepsStateWithoutNaN) {
    // At rest on the target: the overshoot branch would compute 0 / 0.
    float velocity = 0.0f;
    EXPECT_EQ(smoothDamp(4.0f, 4.0f, velocity, 0.3f, 0.0f), 4.0f);
    EXPECT_EQ(velocity, 0.0f);
    velocity = 2.5f;
    // A frame time of zero or less leaves position and velocity as they were, so motion resumes at
    // its old speed after a pause.
    EXPECT_EQ(smoothDamp(1.0f, 4.0f, velocity, 0.3f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 2.5f);
    EXPECT_EQ(smoothDamp(1.0f, 4.0f, velocity, 0.3f, -0.1f), 1.0f);
    EXPECT_EQ(velocity, 2.5f);
}

TEST(MathSmoothDampEdges, ZeroSmoothTimeNearlySnapsWithoutNaN) {
    float velocity = 0.0f;
    const float value = smoothDamp(0.0f, 10.0f, velocity, 0.0f, 1.0f / 60.0f);
    EXPECT_FALSE(std::isnan(value) || std::isnan(velocity));
    // A smooth time of 0 cannot be divided by as it stands, yet one frame must cover nearly the
    // whole distance without passing 10.
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    EXPECT_LE(value, 10.0f);
}

TEST(MathSmoothDampEdges, AngleTakesTheShortWay) {
    float velocity = 0.0f;
    float angle = 350.0f;
    for (int i = 0; i < 200; ++i) {
        const float next = smoothDampAngle(angle, 10.0f, velocity, 0.2f, 1.0f / 64.0f);
        // The target 10 is approached as 370 and the angle runs on past 360 unwrapped, so a plain
        // comparison shows the direction.
        ASSERT_GE(next, angle) << "turned the long way at step " << i;
        angle = next;
    }
    EXPECT_NEAR(angle, 370.0f, 1e-2f);
}

// --- Rounding -----------------------------------------------------------------------------------

TEST(MathRounding, HalvesGoToEven) {
    struct Case {
        float value;
        float expected;
    };
    const Case cases[] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {-2.5f, -2.0f}, {-3.5f, -4.0f}, {0.5f, 0.0f}, {1.5f, 2.0f}, {2.4f, 2.0f}, {2.6f, 3.0f}, {-0.4f, -0.0f}, {1e8f, 1e8f}};
    // 1e8 is beyond the range where floats have fractions and must come back unchanged. -0.0
    // equals 0.0 here, so the sign of zero is not checked.
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
        EXPECT_EQ(roundToInt(c.value), static_cast<int>(c.expected)) << c.value;
    }
}

TEST(MathRounding, IntConversionsSaturate) {
    struct Case {
        float value;
        int round;
        int floor;
        int ceil;
        int trunc;
    };
    const Case cases[] = {
        {-0.5f, 0, -1, 0, 0},
        {1.7f, 2, 1, 2, 1},
        {-1.7f, -2, -2, -1, -1},
        {kNaN, 0, 0, 0, 0},
        {kInfinity, kIntMax, kIntMax, kIntMax, kIntMax},
        {-kInfinity, kIntMin, kIntMin, kIntMin, kIntMin},
        {3e9f, kIntMax, kIntMax, kIntMax, kIntMax},
        {-2147483648.0f, kIntMin, kIntMin, kIntMin, kIntMin},
        {2147483520.0f, 2147483520, 2147483520, 2147483520, 2147483520}, // largest float below 2^31
    };
    // Casting a float outside the int range is undefined in C++, so the limits have to be tested
    // before the cast. The int maximum has no exact float and rounds up to 2^31, which is already
    // too large, while -2^31 is exact and valid. NaN fails every ordered comparison and is given
    // 0.
    for (const Case& c : cases) {
        EXPECT_EQ(roundToInt(c.value), c.round) << c.value;
        EXPECT_EQ(floorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(ceilToInt(c.value), c.ceil) << c.value;
        EXPECT_EQ(truncToInt(c.value), c.trunc) << c.value;
    }
}

TEST(MathApproximately, RelativeWithFloorNearZero) {
    EXPECT_TRUE(approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(approximately(0.0f, 1e-7f));
    // The tolerance grows with the values: near 1e6 a gap of 0.5 passes and 2 fails. Against 0 a
    // purely relative test would reject 1e-7, so a small fixed floor applies.
    EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(approximately(1e6f, 1e6f + 2.0f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    EXPECT_FALSE(approximately(0.0f, 1e-5f));
}

// --- 32-bit integer arithmetic ------------------------------------------------------------------

TEST(MathInt32, WrapAndSaturate) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
    // Signed overflow is undefined in C++, so the wrapping functions cannot simply add two ints
    // and rely on the result.
    EXPECT_EQ(wrappingAdd(max, 1), min);
    EXPECT_EQ(wrappingSub(min, 1), max);
    // The product is 2^32, whose low 32 bits are all zero.
    EXPECT_EQ(wrappingMul(65536, 65536), 0);
    EXPECT_EQ(wrappingMul(-3, 7), -21);
    EXPECT_EQ(wrappingAdd(-5, 3), -2);
    EXPECT_EQ(saturatingAdd(max, 1), max);
    EXPECT_EQ(saturatingAdd(min, -1), min);
    EXPECT_EQ(saturatingSub(min, 1), min);
    // Subtracting a negative number can overflow upwards, so the bound depends on the direction of
    // the overflow.
    EXPECT_EQ(saturatingSub(max, -1), max);
    EXPECT_EQ(saturatingSub(10, 25), -15);
}

} // namespace
} // namespace engine
