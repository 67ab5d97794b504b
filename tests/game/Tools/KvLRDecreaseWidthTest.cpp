/*
 * Follows the width of a pooled beam line as it shrinks from a start to an end width in game time.
 * The fixture builds a template and a pool of one, and handOut spawns a copy and points the
 * fixture at that copy's components. Most tests then count frames and compare mWidth, which the
 * component also writes to both ends of the line. The rest cover reuse and a line that is absent
 * or destroyed.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/Tools/KvLRDecreaseWidth.h"
#include "tests/support/WorldTest.h"

namespace {

constexpr float kPerFrame = 0.4f / 64.0f; // width lost per 1/64 s frame at speed 0.4

// A pooled beam flash: 1 -> 0.2 at 0.4 per game second.
class KvLRDecreaseWidthTest : public test::WorldTest {
protected:
    void SetUp() override {
        flash = &world().createTemplate("Beam flash");
        auto& line = flash->addComponent<engine::LineRenderer>();
        // Unlike any width the shrink uses, so a line left untouched would be noticed.
        line.startWidth = line.endWidth = 5.0f;
        auto& shrink = flash->addComponent<KvLRDecreaseWidth>();
        shrink.lineRenderer = &line;
        shrink.startWidth = 1.0f;
        shrink.endWidth = 0.2f;
        shrink.speed = 0.4f;
        KvObjectPoolManager::New(flash, 1);
        frame(); // so the frame time is 1/64 when the copy comes out
    }

    engine::Object* handOut() {
        copy = KvObjectPoolManager::Spawn(flash);
        line = copy->getComponent<engine::LineRenderer>();
        shrink = copy->getComponent<KvLRDecreaseWidth>();
        return copy;
    }

    engine::Object* flash = nullptr;
    engine::Object* copy = nullptr;
    engine::LineRenderer* line = nullptr;
    KvLRDecreaseWidth* shrink = nullptr;
};

TEST_F(KvLRDecreaseWidthTest, ShrinksAtOnceAndThenEveryFrame) {
    handOut();
    ASSERT_EQ(shrink->lineRenderer.get(), line) << "the clone's own line";
    // Spawn already takes the first step, so the width is 0.99375 before any frame has run.
    EXPECT_FLOAT_EQ(shrink->mWidth, 1.0f - kPerFrame);
    EXPECT_EQ(line->startWidth, shrink->mWidth);
    EXPECT_EQ(line->endWidth, shrink->mWidth);
    frames(10);
    EXPECT_NEAR(shrink->mWidth, 1.0f - 11 * kPerFrame, 1e-5f);
    EXPECT_EQ(line->endWidth, shrink->mWidth);
}

TEST_F(KvLRDecreaseWidthTest, StopsAtOrJustBelowTheEndWidthAfterAboutTwoSeconds) {
    handOut();
    // The way from 1 to 0.2 takes 128 steps of 0.00625. The hand-out takes one, so after 126
    // frames the width is 0.20625. Two more frames allow for rounding that leaves step 128 just
    // above the end, which is why the result may undershoot by one step.
    frames(126);
    EXPECT_GT(shrink->mWidth, 0.2f);
    frames(2);
    const float last = shrink->mWidth;
    EXPECT_LE(last, 0.2f);
    EXPECT_GT(last, 0.2f - kPerFrame - 1e-5f);
    frames(64);
    EXPECT_EQ(shrink->mWidth, last);
    EXPECT_EQ(line->startWidth, last);
}

TEST_F(KvLRDecreaseWidthTest, StandsStillWhilePaused) {
    world().clock().setTimeScale(0.0f);
    // Makes the current frame time 0 before the hand-out; otherwise the first step would use the
    // previous frame's 1/64 s.
    frame();
    handOut();
    EXPECT_EQ(shrink->mWidth, 1.0f);
    frames(100);
    EXPECT_EQ(shrink->mWidth, 1.0f);
    world().clock().setTimeScale(0.5f);
    frames(64);
    // 64 frames at half speed are half a game second: 0.4 * 0.5 = 0.2 lost.
    EXPECT_NEAR(shrink->mWidth, 0.8f, 1e-4f);
}

TEST_F(KvLRDecreaseWidthTest, EveryHandOutStartsFromTheStartWidth) {
    handOut();
    frames(40);
    KvObjectPoolManager::Unspawn(copy);
    frames(5);
    const float whenReturned = shrink->mWidth;
    // The idle copy keeps its shrunken width, so the reset has to happen at the next hand-out.
    EXPECT_LT(whenReturned, 1.0f);
    ASSERT_EQ(handOut(), copy);
    EXPECT_FLOAT_EQ(shrink->mWidth, 1.0f - kPerFrame);
}

TEST_F(KvLRDecreaseWidthTest, WithoutALineItReportsAndDoesNothing) {
    auto& bare = world().createTemplate("Bare flash");
    auto& s = bare.addComponent<KvLRDecreaseWidth>();
    s.startWidth = 1.0f;
    s.speed = 0.4f;
    s.endWidth = 0.2f;
    auto& made = world().instantiate(bare);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Not LineRenderer"));
    auto* clone = made.getComponent<KvLRDecreaseWidth>();
    // The width is still set to its start value; only the shrinking is left out.
    EXPECT_EQ(clone->mWidth, 1.0f);
    frames(10);
    EXPECT_EQ(clone->mWidth, 1.0f);
}

TEST_F(KvLRDecreaseWidthTest, LineDestroyedMidWayEndsTheShrinkQuietly) {
    handOut();
    world().destroy(*line);
    // Gives the removal time to take effect before the width is sampled, so the test does not
    // depend on the exact frame in which shrinking ends.
    frames(3);
    const float width = shrink->mWidth;
    frames(3);
    EXPECT_EQ(shrink->mWidth, width);
    EXPECT_FALSE(log().contains(engine::LogLevel::Error, ""));
}

} // namespace
