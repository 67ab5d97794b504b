/*
 * Tests the motion and lifetime components of enemy objects by running a test world frame by frame
 * and comparing positions, rotations and references with values worked out by hand. Each test
 * builds its own objects and sets the component's fields before the first frame, because the
 * component starts in that frame. Frames last 1/64 s and physics steps 0.02 s, so some frames run
 * no step at all. Three of the tests also stop the time scale, to show that the component follows
 * game time and not the number of frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/RigidBody.h"
#include "game/enemyships/EnemyDestroyByTime.h"
#include "game/enemyships/EnemyMover.h"
#include "game/enemyships/EnemyRandomMover.h"
#include "game/enemyships/EnemyTower_01.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Object;
using engine::Quat;
using engine::Vec3;

class EnemyMotionTest : public test::WorldTest {};

TEST_F(EnemyMotionTest, MoverSendsTheBodyStraightAlongItsForwardAxis) {
    Object& shot = world().createObject("Shot");
    shot.transform().setRotation(engine::euler(0, 90, 0)); // forward = world right
    auto& body = shot.addComponent<engine::RigidBody>();
    body.useGravity = false;
    shot.addComponent<EnemyMover>().speed = 8.0f;
    frame();
    EXPECT_NEAR(body.velocity.x, 8.0f, 1e-4f);
    EXPECT_NEAR(body.velocity.z, 0.0f, 1e-4f);
    seconds(1.0);
    const Vec3 p = shot.transform().position();
    // The tolerance leaves room for one physics step more or less: at speed 8 a step of 0.02 s
    // covers 0.16.
    EXPECT_NEAR(p.x, 8.0f, 0.2f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
}

TEST_F(EnemyMotionTest, MoverWithoutABodyWarnsAndLeavesTheObject) {
    Object& shot = world().createObject("Shot");
    shot.addComponent<EnemyMover>().speed = 8.0f;
    frames(10);
    EXPECT_EQ(shot.transform().position(), Vec3(0));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no rigid body"));
}

TEST_F(EnemyMotionTest, RandomMoverSwingsAlongTheDiagonalOnTheGameTime) {
    Object& o = world().createObject("Drifter");
    o.transform().setPosition(Vec3(1, 2, 3));
    auto& m = o.addComponent<EnemyRandomMover>();
    m.timeMove = 2.0f;
    m.amplitude = 0.5f;
    for (int i = 0; i < 40; ++i) {
        frame();
        // The expected offset depends on the current time alone, so no error can build up over the
        // 40 frames.
        const float off = 0.5f * std::sin(world().clock().time() * 2.0f);
        const Vec3 p = o.transform().position();
        ASSERT_NEAR(p.x, 1 + off, 1e-5f);
        ASSERT_NEAR(p.y, 2 + off, 1e-5f);
        ASSERT_NEAR(p.z, 3 + off, 1e-5f);
    }
    // The start position must stay unchanged, since the swing is added to it and not to the last
    // position.
    EXPECT_EQ(m.myPosition, Vec3(1, 2, 3));
    const Vec3 held = o.transform().position();
    world().clock().setTimeScale(0.0f);
    frames(30);
    EXPECT_EQ(o.transform().position(), held);
}

TEST_F(EnemyMotionTest, DestroyByTimeRemovesItsObjectAfterTheLifetimeInGameSeconds) {
    Object& o = world().createObject("Shot");
    o.addComponent<EnemyDestroyByTime>().lifetime = 0.5f;
    // The Ref turns false once the object is gone, where a plain reference would dangle.
    engine::Ref<Object> ref(o);
    frames(32); // starts in frame 1, so the removal is due at 1/64 + 0.5
    EXPECT_TRUE(ref);
    // Frame 32 ends at 0.5 s, just too early; frame 33 ends at 33/64 = 0.515625 s, exactly when
    // the removal is due.
    frame();
    EXPECT_FALSE(ref);

    Object& paused = world().createObject("Paused");
    paused.addComponent<EnemyDestroyByTime>().lifetime = 0.1f;
    engine::Ref<Object> pausedRef(paused);
    world().clock().setTimeScale(0.0f);
    // With the clock running, 100 frames would be about 1.56 s, far past the lifetime of 0.1.
    frames(100);
    EXPECT_TRUE(pausedRef);
    world().clock().setTimeScale(1.0f);
    seconds(0.2);
    EXPECT_FALSE(pausedRef);
}

TEST_F(EnemyMotionTest, TowerAtIdentityWithZeroAmplitudeStaysPut) {
    Object& o = world().createObject("Tower");
    auto& t = o.addComponent<EnemyTower_01>();
    t.timeMove = 1.0f;
    t.amplitude = 0.0f;
    seconds(1.0);
    EXPECT_EQ(t.myRotation, Vec3(0));
    const Quat q = o.transform().rotation();
    // The absolute value is needed because q and -q describe the same rotation.
    EXPECT_NEAR(std::abs(q.w), 1.0f, 1e-6f);
}

TEST_F(EnemyMotionTest, TowerYawAccumulatesTheSinePerPhysicsStepAndSweepsBack) {
    Object& o = world().createObject("Tower");
    auto& t = o.addComponent<EnemyTower_01>();
    t.timeMove = 1.0f;
    t.amplitude = 0.5f;
    // Sum the sine ourselves over the same steps.
    double yaw = 0;
    int stepsSeen = 0;
    float maxYaw = 0;
    while (world().clock().fixedTime() < 3.14f) {
        frame();
        // Rounding matters here: a quotient such as 2.9999 would lose a step if it were just cut
        // off.
        while (stepsSeen < static_cast<int>(std::lround(world().clock().fixedTime() / 0.02))) {
            ++stepsSeen;
            yaw += 0.5 * std::sin(0.02 * stepsSeen);
        }
        ASSERT_NEAR(t.myRotation.y, yaw, 1e-2);
        maxYaw = std::max(maxYaw, t.myRotation.y);
    }
    // About 0.5 * 50 * 2 = 50 degrees after half a period.
    EXPECT_NEAR(maxYaw, 50.0f, 1.0f);
    const Vec3 e = engine::eulerAngles(o.transform().rotation());
    EXPECT_NEAR(e.y, t.myRotation.y, 0.05f);
    // The tilt from the quaternion components stays within about a degree.
    EXPECT_LT(std::abs(t.myRotation.x), 1.0f);
    EXPECT_LT(std::abs(t.myRotation.z), 1.0f);

    // The second half of the period sweeps it back to about zero.
    while (world().clock().fixedTime() < 6.28f) frame();
    // Over a full period the positive and negative sines cancel, so the summed yaw returns to its
    // start.
    EXPECT_NEAR(t.myRotation.y, 0.0f, 1.0f);

    // Frozen with the clock.
    const float held = t.myRotation.y;
    world().clock().setTimeScale(0.0f);
    frames(50);
    EXPECT_EQ(t.myRotation.y, held);
}

TEST_F(EnemyMotionTest, TowerStartsFromTheQuaternionComponentsOfItsPlacedRotation) {
    Object& o = world().createObject("Tower");
    const Quat placed = engine::euler(0, 90, 0);
    o.transform().setRotation(placed);
    auto& t = o.addComponent<EnemyTower_01>();
    t.timeMove = 1.0f;
    // One frame ends at 1/64 = 0.0156 s, before the first step at 0.02, so the yaw still holds its
    // starting value.
    frame();                                      // started, no physics step yet
    EXPECT_NEAR(t.myRotation.y, placed.y, 1e-6f); // 0.707, read as degrees
    EXPECT_NEAR(t.Originalrotation.w, placed.w, 1e-6f);
    EXPECT_NEAR(t.Originalrotation.y, placed.y, 1e-6f);
}

} // namespace
