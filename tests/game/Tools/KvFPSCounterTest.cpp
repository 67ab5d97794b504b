/*
 * Runs a counter component through fixed frames and reads its tick count, covering the tick
 * interval, a paused clock and switching its object off and on.
 */
#include <gtest/gtest.h>

#include "game/Scripts/Tools/KvFPSCounter.h"
#include "tests/support/WorldTest.h"

namespace {

class KvFPSCounterTest : public test::WorldTest {};

// Each 0.2 s wait takes 13 frames of 1/64 s; the loop starts in the first frame, before its
// updates, so the first tick comes in frame 14.
TEST_F(KvFPSCounterTest, TicksEveryFifthOfAGameSecond) {
    auto& counter = world().createObject("Fps").addComponent<KvFPSCounter>();
    EXPECT_EQ(counter.ticks(), 0);
    frames(13);
    EXPECT_EQ(counter.ticks(), 0);
    frames(1);
    EXPECT_EQ(counter.ticks(), 1);
    // 39 frames are three waits of 13, so ticks come in frames 27, 40 and 53.
    frames(39);
    EXPECT_EQ(counter.ticks(), 4);
}

TEST_F(KvFPSCounterTest, StandsStillWhilePaused) {
    auto& counter = world().createObject("Fps").addComponent<KvFPSCounter>();
    world().clock().setTimeScale(0.0f);
    frames(200);
    EXPECT_EQ(counter.ticks(), 0);
    world().clock().setTimeScale(1.0f);
    // The loop already started during the pause, so the first tick needs 13 frames here, not 14.
    frames(12);
    EXPECT_EQ(counter.ticks(), 0);
    frames(1);
    EXPECT_EQ(counter.ticks(), 1);
}

TEST_F(KvFPSCounterTest, EndsWithItsObjectAndDoesNotStartAgain) {
    auto& object = world().createObject("Fps");
    auto& counter = object.addComponent<KvFPSCounter>();
    frames(14);
    ASSERT_EQ(counter.ticks(), 1);
    object.setActive(false);
    frames(30);
    object.setActive(true);
    // A restarted loop would tick four times in 60 frames.
    frames(60);
    EXPECT_EQ(counter.ticks(), 1);
    EXPECT_FALSE(log().contains(engine::LogLevel::Error, ""));
}

} // namespace
