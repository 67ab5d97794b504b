// The decoration behaviours on pooled copies: what each keeps, and what starts afresh, when a
// copy goes back to its pool and is handed out again.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/Tools/KvRandomRotete.h"
#include "game/Scripts/Tools/KvRestoreTransform.h"
#include "game/Scripts/Tools/KvRotate.h"
#include "game/Scripts/Tools/KvTranslate.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Components are given with w first, so this is the identity rotation.
const Quat kNoTurn{1, 0, 0, 0};

class KvPooledDecorationTest : public test::WorldTest {};

TEST_F(KvPooledDecorationTest, RandomRatesAreDrawnOncePerCopyAndKeptThroughReuse) {
    auto& asteroid = world().createTemplate("Asteroid");
    // The spin sits on a child rather than on the pooled root, so the test also covers a component
    // that goes through hand-outs below the root.
    auto& spin = world().createTemplate("Model", &asteroid).addComponent<KvRandomRotete>();
    spin.minDir = Vec3(-90);
    spin.maxDir = Vec3(90);
    KvObjectPoolManager::New(&asteroid, 2);

    engine::Object* a = KvObjectPoolManager::Spawn(&asteroid);
    engine::Object* b = KvObjectPoolManager::Spawn(&asteroid);
    const Vec3 ratesA = a->child(0)->getComponent<KvRandomRotete>()->rotDir;
    const Vec3 ratesB = b->child(0)->getComponent<KvRandomRotete>()->rotDir;
    // Vectors differ as soon as one axis differs, so a chance match would need all three draws to
    // agree.
    EXPECT_NE(ratesA, ratesB);

    for (int life = 0; life < 3; ++life) {
        KvObjectPoolManager::Unspawn(a);
        KvObjectPoolManager::Unspawn(b);
        frames(5);
        // Both copies are idle here, so the order matters: a went back first and must come out
        // first. A pool handing out the latest return first would swap them, and the comparisons
        // after the loop would then say nothing about reuse.
        ASSERT_EQ(KvObjectPoolManager::Spawn(&asteroid), a);
        ASSERT_EQ(KvObjectPoolManager::Spawn(&asteroid), b);
    }
    EXPECT_EQ(a->child(0)->getComponent<KvRandomRotete>()->rotDir, ratesA);
    EXPECT_EQ(b->child(0)->getComponent<KvRandomRotete>()->rotDir, ratesB);
}

TEST_F(KvPooledDecorationTest, BankedModelIsLevelAgainInItsNextLife) {
    auto& ship = world().createTemplate("Ship");
    auto& model = world().createTemplate("Model", &ship);
    // The offset is not zero, so a restored position can be told from one that was merely cleared.
    model.transform().setLocalPosition(Vec3(0, 0.25f, 0));
    model.addComponent<KvRestoreTransform>();
    KvObjectPoolManager::New(&ship, 1);

    engine::Object* copy = KvObjectPoolManager::Spawn(&ship, Vec3(3, 0, -4), kNoTurn);
    // This reference is used across the return to the pool. It stays valid because the copy is
    // kept, and the assertion on the second Spawn confirms it is the same one.
    engine::Transform& modelT = copy->child(0)->transform();
    modelT.setLocalRotation(engine::euler(0, 0, 35)); // banking
    modelT.setLocalPosition(Vec3(1, 1, 1));
    KvObjectPoolManager::Unspawn(copy);

    ASSERT_EQ(KvObjectPoolManager::Spawn(&ship, Vec3(-2, 0, 6), kNoTurn), copy);
    EXPECT_EQ(modelT.localPosition(), Vec3(0, 0.25f, 0));
    EXPECT_LT(engine::angle(modelT.localRotation(), kNoTurn), 1e-3f);
    // The root is not turned, so the world place is the new root plus the stored offset: (-2, 0,
    // 6) + (0, 0.25, 0).
    EXPECT_LT(glm::length(modelT.position() - Vec3(-2, 0.25f, 6)), 1e-5f);
}

// Idle copies get no frames; a copy handed out again spins and drifts from its new pose.
TEST_F(KvPooledDecorationTest, SpinAndDriftRestFromTheHandOutPose) {
    auto& pickup = world().createTemplate("Pickup");
    // The test sets just the axis. The 35 degrees per second expected below come from KvRotate
    // itself.
    pickup.addComponent<KvRotate>().direction = Vec3(0, 1, 0);
    pickup.addComponent<KvTranslate>().speedAndDir = Vec3(0, 0, -2);
    KvObjectPoolManager::New(&pickup, 1);

    // Drifting along its own axis while it turns, it follows an arc of length 2 bending 35
    // degrees: its chord is 2 * sin(17.5 deg) / (17.5 deg in radians).
    const float half = glm::radians(17.5f);
    // Works out at 2 * 0.3007 / 0.3054, about 1.969, a little short of the 2 units travelled.
    const float chord = 2.0f * std::sin(half) / half;

    engine::Object* copy = KvObjectPoolManager::Spawn(&pickup, Vec3(0, 0, 10), kNoTurn);
    seconds(1.0);
    EXPECT_NEAR(glm::length(copy->transform().position() - Vec3(0, 0, 10)), chord, 0.005f);
    KvObjectPoolManager::Unspawn(copy);
    seconds(1.0);
    // The returned copy lies at the origin, and a whole second of frames has not moved it.
    EXPECT_EQ(copy->transform().position(), Vec3(0));

    ASSERT_EQ(KvObjectPoolManager::Spawn(&pickup, Vec3(5, 0, 0), kNoTurn), copy);
    seconds(1.0);
    // Measured from the hand-out rotation: had the first life's turn been kept, the angle would be
    // 70 degrees instead of 35.
    EXPECT_LT(engine::angle(copy->transform().rotation(), engine::angleAxis(35.0f, Vec3(0, 1, 0))), 0.05f);
    EXPECT_NEAR(glm::length(copy->transform().position() - Vec3(5, 0, 0)), chord, 0.005f);
}

} // namespace
