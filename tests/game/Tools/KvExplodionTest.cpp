/*
 * Sets off explosions among small sphere bodies and reads the velocities they have after one
 * physics step. Bodies start at rest without gravity, so any speed comes from the blast. The plain
 * tests call Explode by hand on a blast placed in the scene. The pooled ones turn atStart on and
 * let the hand-out trigger it, placing bodies so that the direction of the push tells where the
 * blast went off.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/LayerMask.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/Tools/KvExplodion.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Quat;
using engine::Vec3;

constexpr int kDebrisLayer = 12;
constexpr int kOtherLayer = 13;

class KvExplodionTest : public test::WorldTest {
protected:
    // With shapes at 0 the object gets a body but no collider; with 2 it gets two identical
    // spheres at the same place.
    engine::RigidBody& debris(const std::string& name, Vec3 position, int layer = kDebrisLayer, int shapes = 1) {
        auto& object = world().createObject(name);
        object.setLayer(layer);
        object.transform().setPosition(position);
        for (int i = 0; i < shapes; ++i) object.addComponent<engine::SphereCollider>().setRadius(0.5f);
        auto& body = object.addComponent<engine::RigidBody>();
        body.useGravity = false;
        return body;
    }

    // Pass false for atStart when the test calls Explode itself, so the blast does not also fire
    // on its own.
    void setUpBlast(KvExplodion& blast, bool atStart) {
        blast.explodeRange = 3.0f;
        blast.explodePower = 300.0f;
        blast.layerMask = engine::LayerMask::of({kDebrisLayer});
        blast.atStart = atStart;
    }

    KvExplodion& blastAt(Vec3 position) {
        auto& object = world().createObject("Explosion");
        object.transform().setPosition(position);
        auto& blast = object.addComponent<KvExplodion>();
        setUpBlast(blast, false);
        return blast;
    }

    // Two frames of 1/64 s hold one physics step of 0.02 s.
    void oneStep() { frames(2); }
};

TEST_F(KvExplodionTest, PushesBodiesAwayWeakerWithDistance) {
    auto& near = debris("Near", Vec3(1.5f, 0, 0));
    // The centre lies right at the range of 3, but the near side of the sphere is at 2.5, which
    // leaves a push of 50. Over one step of 0.02 s that gives a speed of 1, against 4 for the
    // nearer body.
    auto& far = debris("Far", Vec3(0, 0, -3.0f));
    blastAt(Vec3(0)).Explode();
    oneStep();
    // Strength falls off from the nearest point of the shape: 300 * (1 - 1/3) and 300 * (1 - 2.5/3).
    EXPECT_NEAR(near.velocity.x, 200.0f * 0.02f, 1e-3f);
    EXPECT_NEAR(glm::length(Vec3(near.velocity.y, near.velocity.z, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(far.velocity.z, -50.0f * 0.02f, 1e-3f);
    EXPECT_NEAR(far.velocity.x, 0.0f, 1e-5f);
}

struct ReachCase {
    const char* name;
    Vec3 position;
    int layer;
    bool pushed;
};

class KvExplodionReach : public KvExplodionTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(KvExplodionReach, FindsShapesInTheSphereOnTheMaskOnly) {
    const ReachCase c = GetParam();
    auto& body = debris(c.name, c.position, c.layer);
    blastAt(Vec3(0)).Explode();
    oneStep();
    EXPECT_EQ(glm::length(body.velocity) > 0.0f, c.pushed);
}

// With a radius of 0.5, the sphere at 3.4 begins at 2.9 and is reached, while the one at 4 begins
// at 3.5 and is not. The last case is in range and fails on its layer alone.
INSTANTIATE_TEST_SUITE_P(Cases, KvExplodionReach,
                         ::testing::Values(ReachCase{"Inside", {2, 0, 0}, kDebrisLayer, true},
                                           ReachCase{"ShapeTouchesTheSphere", {3.4f, 0, 0}, kDebrisLayer, true},
                                           ReachCase{"Outside", {4, 0, 0}, kDebrisLayer, false},
                                           ReachCase{"OtherLayer", {2, 0, 0}, kOtherLayer, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KvExplodionTest, OnlyABodyOnTheShapesOwnObjectIsPushed) {
    auto& parent = debris("Body without shape", Vec3(1, 0, 0), kDebrisLayer, 0);
    // The shape is on the child and the body on the parent, so a push passed up the hierarchy
    // would show in the parent's velocity.
    auto& child = world().createObject("Shape child", &parent.object());
    child.setLayer(kDebrisLayer);
    child.addComponent<engine::SphereCollider>();
    blastAt(Vec3(0)).Explode();
    oneStep();
    EXPECT_EQ(parent.velocity, Vec3(0));
}

TEST_F(KvExplodionTest, ABodyIsPushedOncePerShapeInTheSphere) {
    auto& single = debris("One shape", Vec3(2, 0, 0));
    auto& twice = debris("Two shapes", Vec3(-2, 0, 0), kDebrisLayer, 2);
    blastAt(Vec3(0)).Explode();
    oneStep();
    // Both bodies are 2 from the centre on opposite sides, hence the sign change. The near point
    // is at 1.5, so each shape adds 150: speed 3 for one shape, 6 for two.
    EXPECT_NEAR(-twice.velocity.x, 2.0f * single.velocity.x, 1e-4f);
}

// At zero distance there is no direction away from the centre, so up is the expected fallback.
TEST_F(KvExplodionTest, ABodyAtTheCentreGoesStraightUp) {
    auto& body = debris("Centre", Vec3(0));
    blastAt(Vec3(0)).Explode();
    oneStep();
    EXPECT_GT(body.velocity.y, 0.0f);
    EXPECT_EQ(body.velocity.x, 0.0f);
    EXPECT_EQ(body.velocity.z, 0.0f);
}

TEST_F(KvExplodionTest, CanBeSetOffByName) {
    auto& body = debris("Debris", Vec3(2, 0, 0));
    auto& blast = blastAt(Vec3(0));
    EXPECT_TRUE(blast.object().sendMessage("Explode"));
    oneStep();
    EXPECT_GT(body.velocity.x, 0.0f);
}

TEST_F(KvExplodionTest, PushWaitsForTheGameClockWhilePaused) {
    auto& body = debris("Debris", Vec3(2, 0, 0));
    world().clock().setTimeScale(0.0f);
    blastAt(Vec3(0)).Explode();
    // No physics step runs at time scale 0, so the push stays pending and takes effect in the
    // first step after the clock resumes.
    frames(20);
    EXPECT_EQ(body.velocity, Vec3(0));
    EXPECT_EQ(body.transform().position(), Vec3(2, 0, 0));
    world().clock().setTimeScale(1.0f);
    oneStep();
    EXPECT_GT(body.velocity.x, 0.0f);
}

// A pooled explosion effect goes off where it is handed out, every time; the copies a pool
// makes ahead of use do not go off at the template's place.
class KvExplodionPooled : public KvExplodionTest {
protected:
    void SetUp() override {
        effect = &world().createTemplate("Explosion effect");
        setUpBlast(effect->addComponent<KvExplodion>(), true);
    }
    engine::Object* effect = nullptr;
};

TEST_F(KvExplodionPooled, CopiesMadeAheadDoNotGoOff) {
    // One unit from the template's place is well inside the range of 3, so a copy firing on
    // creation would move this body.
    auto& bystander = debris("Near the template", Vec3(1, 0, 0));
    KvObjectPoolManager::New(effect, 3);
    oneStep();
    EXPECT_EQ(bystander.velocity, Vec3(0));
}

TEST_F(KvExplodionPooled, GoesOffAtTheHandOutPoseEachTime) {
    KvObjectPoolManager::New(effect, 1);
    // Each body sits 2 units outward from one hand-out place and 22 from the other, so each blast
    // can move only its own.
    auto& left = debris("Left", Vec3(-12, 0, 0));
    auto& right = debris("Right", Vec3(12, 0, 0));

    engine::Object* copy = KvObjectPoolManager::Spawn(effect, Vec3(-10, 0, 0), Quat(1, 0, 0, 0));
    oneStep();
    EXPECT_LT(left.velocity.x, 0.0f);
    EXPECT_EQ(right.velocity, Vec3(0));

    KvObjectPoolManager::Unspawn(copy);
    // Getting the same copy back matters: it proves that a reused object fires again, not just a
    // fresh one.
    ASSERT_EQ(KvObjectPoolManager::Spawn(effect, Vec3(10, 0, 0), Quat(1, 0, 0, 0)), copy);
    oneStep();
    EXPECT_GT(right.velocity.x, 0.0f);
}

TEST_F(KvExplodionPooled, OnDemandCopiesGoOffToo) {
    // About 5.1 from the origin but 1 from the hand-out place, so only a blast at the given pose
    // can reach it.
    auto& body = debris("Debris", Vec3(5, 0, 1));
    KvObjectPoolManager::Spawn(effect, Vec3(5, 0, 0), Quat(1, 0, 0, 0)); // no pool yet: made on demand
    oneStep();
    EXPECT_GT(body.velocity.z, 0.0f);
}

} // namespace
