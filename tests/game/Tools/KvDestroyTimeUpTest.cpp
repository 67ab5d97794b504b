#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/Tools/KvDestroyTimeUp.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Quat;
using engine::Vec3;

// A pooled hit spark that gives itself back after half a game second (32 frames of 1/64 s).
class KvDestroyTimeUpTest : public test::WorldTest {
protected:
    void SetUp() override {
        spark = &world().createTemplate("Spark");
        spark->addComponent<KvDestroyTimeUp>().time = 0.5f;
        KvObjectPoolManager::New(spark, 1);
    }

    engine::Object* handOut() { return KvObjectPoolManager::Spawn(spark, Vec3(1, 0, 2), Quat(1, 0, 0, 0)); }
    std::size_t idle() const { return KvObjectPoolManager::poolList.front()->available.size(); }

    engine::Object* spark = nullptr;
};

TEST_F(KvDestroyTimeUpTest, ReturnsItsObjectToThePoolWhenTheTimeIsUp) {
    engine::Object* copy = handOut();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(idle(), 0u);
    frames(31);
    EXPECT_TRUE(copy->activeSelf());
    frame();
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(idle(), 1u);
    EXPECT_EQ(copy->transform().position(), Vec3(0)); // back at the origin, as the pool leaves it
    EXPECT_EQ(handOut(), copy);                       // the same copy serves again
}

TEST_F(KvDestroyTimeUpTest, WaitsInGameTime) {
    engine::Object* copy = handOut();
    world().clock().setTimeScale(0.0f);
    frames(200);
    EXPECT_TRUE(copy->activeSelf());
    world().clock().setTimeScale(0.5f);
    frames(63);
    EXPECT_TRUE(copy->activeSelf());
    frame();
    EXPECT_FALSE(copy->activeSelf());
}

TEST_F(KvDestroyTimeUpTest, ReturnedEarlyIsNotReturnedAgainAndWaitsAnewNextTime) {
    engine::Object* copy = handOut();
    frames(20);
    KvObjectPoolManager::Unspawn(copy);
    frames(20); // past the first life's time: nothing more happens to the idle copy
    EXPECT_EQ(idle(), 1u);
    EXPECT_FALSE(log().contains("already back"));

    ASSERT_EQ(handOut(), copy);
    frames(31);
    EXPECT_TRUE(copy->activeSelf()) << "the new life waits its full time";
    frame();
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(idle(), 1u);
}

TEST_F(KvDestroyTimeUpTest, EveryCopyKeepsItsOwnTime) {
    engine::Object* first = handOut();
    frames(16);
    engine::Object* second = handOut(); // none idle: a second copy
    ASSERT_NE(first, second);
    frames(16);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    frames(16);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(idle(), 2u);
}

TEST_F(KvDestroyTimeUpTest, ZeroTimeReturnsOnTheNextFrame) {
    auto& flash = world().createTemplate("Flash");
    flash.addComponent<KvDestroyTimeUp>().time = 0.0f;
    KvObjectPoolManager::New(&flash, 1);
    engine::Object* copy = KvObjectPoolManager::Spawn(&flash);
    EXPECT_TRUE(copy->activeSelf());
    frame();
    EXPECT_FALSE(copy->activeSelf());
}

// Outside a pool it can only switch its object off (the pool says it does not know it).
TEST_F(KvDestroyTimeUpTest, ObjectOutsideAnyPoolIsOnlyDeactivated) {
    auto& loose = world().createObject("Loose spark");
    loose.addComponent<KvDestroyTimeUp>().time = 0.25f;
    frames(16);
    EXPECT_FALSE(loose.activeSelf());
    EXPECT_TRUE(log().contains("Loose spark doesnt exsit in ObjectPoolManager List"));
}

} // namespace
