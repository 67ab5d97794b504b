/*
 * Checks a clock that measures the real time between updates and hands it out as steps of whole
 * milliseconds, carrying the rounding remainder into the next step. Most tests feed it a
 * hand-moved time source: they set the source, call UpdateTime, then read the step and the carry.
 * Reset, or a first update without it, fixes the reading from which the next step is measured. The
 * last fixture runs the clock on the engine's own real time and compares it with scaled game time.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/Scripts/Tools/KvRealDeltaTime.h"
#include "tests/support/WorldTest.h"

namespace {

// A real-time source the test moves by hand.
struct FakeRealTime {
    // In seconds. The clock sees a change at its next reading, because the source returns the
    // current value of this field.
    double now = 0.0;
    // The function holds a pointer to this object, so the object must outlive the clock. The tests
    // declare it before the clock, which makes it the later of the two to be destroyed.
    KvRealDeltaTime::RealTimeSource source() {
        return [this] { return now; };
    }
};

// Rounds instead of truncating, since a float such as 0.017f times 1000 may land just below 17.
int wholeMs(float seconds) { return static_cast<int>(std::lround(seconds * 1000.0f)); }

// First step: 16.7 ms rounds to 17 and leaves -0.3. Second step: 16.7 - 0.3 = 16.4 rounds to 16
// and leaves +0.4.
TEST(KvRealDeltaTime, SixteenPointSevenMsStepsRoundAndCarry) {
    FakeRealTime real;
    KvRealDeltaTime clock(real.source());
    clock.Reset();
    EXPECT_TRUE(clock.started);
    EXPECT_EQ(clock.deltaTime(), 0.0f);

    real.now = 0.0167;
    clock.UpdateTime();
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.017f);
    EXPECT_NEAR(clock.actual, -0.0003f, 1e-7f);

    real.now = 0.0334;
    clock.UpdateTime();
    EXPECT_FLOAT_EQ(clock.deltaTime(), 0.016f);
    EXPECT_NEAR(clock.actual, 0.0004f, 1e-7f);
    EXPECT_FLOAT_EQ(clock.time(), 0.0334f);
    // startTime moves on to the latest reading with each measured step; it does not stay at the
    // time of the reset.
    EXPECT_FLOAT_EQ(clock.startTime, 0.0334f);
}

struct RoundingCase {
    // Becomes the end of the generated test's name, so it must be unique within the list and made
    // of characters GoogleTest accepts there.
    const char* name;
    double elapsed;
    int ms;
    // In seconds: positive when the step was rounded down, negative when it was rounded up.
    float carried;
};

class KvRealDeltaTimeRounding : public ::testing::TestWithParam<RoundingCase> {};

// Each case starts with a new clock, so no earlier carry shifts the elapsed time off its half.
TEST_P(KvRealDeltaTimeRounding, HalvesGoToTheEvenNeighbour) {
    const RoundingCase c = GetParam();
    FakeRealTime real;
    KvRealDeltaTime clock(real.source());
    clock.Reset();
    real.now = c.elapsed;
    clock.UpdateTime();
    EXPECT_EQ(wholeMs(clock.deltaTime()), c.ms);
    EXPECT_FLOAT_EQ(clock.deltaTime(), static_cast<float>(c.ms) / 1000.0f);
    EXPECT_NEAR(clock.actual, c.carried, 1e-8f);
}

// The halves alternate in direction: 1.5 goes up to 2 and leaves -0.5, while 2.5 goes down to 2
// and leaves +0.5. Rounding halves up would give 1 for the first case and 3 for the third.
INSTANTIATE_TEST_SUITE_P(Steps, KvRealDeltaTimeRounding,
                         ::testing::Values(RoundingCase{"HalfToZero", 0.0005, 0, 0.0005f},
                                           RoundingCase{"OneAndHalfToTwo", 0.0015, 2, -0.0005f},
                                           RoundingCase{"TwoAndHalfToTwo", 0.0025, 2, 0.0005f},
                                           RoundingCase{"ThreeAndHalfToFour", 0.0035, 4, -0.0005f},
                                           RoundingCase{"FourAndHalfToFour", 0.0045, 4, 0.0005f},
                                           RoundingCase{"BelowHalfDown", 0.0104, 10, 0.0004f},
                                           RoundingCase{"AboveHalfUp", 0.0106, 11, -0.0004f},
                                           RoundingCase{"Nothing", 0.0, 0, 0.0f},
                                           RoundingCase{"QuarterSecond", 0.25, 250, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KvRealDeltaTime, FirstUpdateWithoutResetOnlyStarts) {
    FakeRealTime real;
    real.now = 5.0;
    KvRealDeltaTime clock(real.source());
    EXPECT_FALSE(clock.started);
    clock.UpdateTime();
    EXPECT_TRUE(clock.started);
    EXPECT_EQ(clock.deltaTime(), 0.0f);
    EXPECT_EQ(clock.actual, 0.0f);
    EXPECT_FLOAT_EQ(clock.startTime, 5.0f);
    EXPECT_FLOAT_EQ(clock.time(), 5.0f);

    // The next step measures from that start, not from zero.
    real.now = 5.02;
    // Measured from zero, this step would be 5020 ms instead of 20.
    clock.UpdateTime();
    EXPECT_EQ(wholeMs(clock.deltaTime()), 20);
}

// The carry of -0.3 ms survives the reset, so the last 16.7 ms become 16.4 and round to 16. With
// the carry cleared, the result would be 17.
TEST(KvRealDeltaTime, ResetDropsTheDeltaButKeepsTheCarry) {
    FakeRealTime real;
    KvRealDeltaTime clock(real.source());
    clock.Reset();
    real.now = 0.0167;
    clock.UpdateTime();
    ASSERT_EQ(wholeMs(clock.deltaTime()), 17);

    real.now = 1.0;
    clock.Reset();
    EXPECT_EQ(clock.deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(clock.startTime, 1.0f);
    EXPECT_NEAR(clock.actual, -0.0003f, 1e-7f);
    // The second spent before the reset is not measured.
    real.now = 1.0167;
    clock.UpdateTime();
    EXPECT_EQ(wholeMs(clock.deltaTime()), 16);
}

TEST(KvRealDeltaTime, TimeStandingStillOrGoingBackAddsNothing) {
    FakeRealTime real;
    real.now = 2.0;
    KvRealDeltaTime clock(real.source());
    clock.Reset();
    real.now = 2.0004;
    clock.UpdateTime();
    ASSERT_EQ(wholeMs(clock.deltaTime()), 0);
    ASSERT_NEAR(clock.actual, 0.0004f, 1e-7f);

    // A repeated reading must not hand out the 0.4 ms carry or count it twice.
    clock.UpdateTime(); // no time passed
    EXPECT_EQ(clock.deltaTime(), 0.0f);
    EXPECT_NEAR(clock.actual, 0.0004f, 1e-7f);

    real.now = 1.5; // a source that stepped back
    // The reading is about half a second earlier, yet the step is zero rather than negative and
    // the carry is left alone. Only the reference reading follows the source back.
    clock.UpdateTime();
    EXPECT_EQ(clock.deltaTime(), 0.0f);
    EXPECT_NEAR(clock.actual, 0.0004f, 1e-7f);
    EXPECT_FLOAT_EQ(clock.time(), 1.5f);

    // Measuring goes on from the last reading.
    real.now = 1.5106;
    // 10.6 ms since the reading at 1.5, plus the carried 0.4, make 11. Measured from the earlier
    // 2.0004, the time would still be running backwards.
    clock.UpdateTime();
    EXPECT_EQ(wholeMs(clock.deltaTime()), 11);
}

// The handed-out steps add up to the real time that passed, whenever the clock started. A
// float second count that far from start-up resolves only about 2 ms.
TEST(KvRealDeltaTime, StepsAddUpToTheRealTimeAlsoHoursAfterStartUp) {
    for (double start : {0.0, 20000.0}) {
        SCOPED_TRACE(start);
        FakeRealTime real;
        real.now = start;
        KvRealDeltaTime clock(real.source());
        clock.Reset();
        constexpr int kSteps = 600;
        // A power of two, so the readings are exact in double and any drift in the sum comes from
        // the clock itself.
        constexpr double kStep = 1.0 / 64.0; // 15.625 ms
        int totalMs = 0;
        for (int i = 1; i <= kSteps; ++i) {
            real.now = start + i * kStep;
            clock.UpdateTime();
            const int ms = wholeMs(clock.deltaTime());
            // With a carry of at most half a millisecond either way, 15.625 becomes something
            // between 15.125 and 16.125, which rounds to 15 or 16.
            EXPECT_TRUE(ms == 15 || ms == 16) << "step " << i << " gave " << ms << " ms";
            totalMs += ms;
            EXPECT_LE(std::fabs(clock.actual), 0.0005f + 1e-7f);
        }
        // 600 steps make 9375 ms. What is missing from the sum is the last carry, hence the
        // half-millisecond tolerance.
        EXPECT_NEAR(totalMs, kSteps * kStep * 1000.0, 0.5);
    }
}

class KvRealDeltaTimeInWorld : public test::WorldTest {};

// In a headless world the engine's real time advances by each frame's time, whatever the
// time scale.
TEST_F(KvRealDeltaTimeInWorld, FollowsRealTimeWhateverTheTimeScale) {
    for (float scale : {1.0f, 0.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        world().clock().setTimeScale(scale);
        // The world's clock runs on through all three scales, so game time is compared as a
        // difference.
        const float gameTimeBefore = world().clock().time();
        // Without a source given, the clock reads the engine's real time. A new one per scale
        // starts with no carry.
        KvRealDeltaTime clock;
        clock.Reset();
        std::vector<int> ms;
        for (int i = 0; i < 3; ++i) {
            frame(0.0167);
            clock.UpdateTime();
            ms.push_back(wholeMs(clock.deltaTime()));
        }
        // 16.7 gives 17 with -0.3 left, 16.4 gives 16 with +0.4 left, and 17.1 gives 17.
        EXPECT_EQ(ms, (std::vector<int>{17, 16, 17}));
        EXPECT_FLOAT_EQ(clock.time(), world().clock().realtimeSinceStartup());
        EXPECT_NEAR(world().clock().time() - gameTimeBefore, 3 * 0.0167f * scale, 1e-5f);
    }
}

} // namespace
