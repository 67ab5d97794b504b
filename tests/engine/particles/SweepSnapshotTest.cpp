// The snapshot only saves time: every sweep must answer to the bit what the world's own sweep
// answers, in a crowd of rotated boxes, spheres and capsules, triggers, switched-off colliders
// and other layers, with sweeps of every length and radius, some from inside a collider.
#include <cstring>
#include <random>
#include <string>

#include "engine/particles/ParticleCollision.h"
#include "engine/particles/SweepSnapshot.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::Vec3;

class SweepSnapshotTest : public test::PhysicsTest {
protected:
    SweepSnapshotTest() { rng.seed(77u); }

    void crowd(int count) {
        for (int i = 0; i < count; ++i) {
            engine::Object& o = object("c" + std::to_string(i), point(12.0f), i % 3);
            o.transform().setRotation(engine::euler(uniform(0, 360), uniform(0, 360), uniform(0, 360)));
            engine::Collider* c = nullptr;
            if (i % 3 == 0) {
                auto& s = o.addComponent<engine::SphereCollider>();
                s.setRadius(uniform(0.2f, 1.5f));
                c = &s;
            } else if (i % 3 == 1) {
                auto& b = o.addComponent<engine::BoxCollider>();
                b.setSize({uniform(0.2f, 3), uniform(0.2f, 3), uniform(0.2f, 3)});
                c = &b;
            } else {
                auto& k = o.addComponent<engine::CapsuleCollider>();
                k.setRadius(uniform(0.2f, 1));
                k.setHeight(uniform(0.5f, 4));
                c = &k;
            }
            c->isTrigger = i % 7 == 0;
            if (i % 11 == 0) c->setEnabled(false);
        }
        // Twins: the same sphere twice, so ties go to the older one.
        sphere("twinA", {3, 3, 3}, 1.0f, 1);
        sphere("twinB", {3, 3, 3}, 1.0f, 1);
        box("floor", {0, -14, 0}, {60, 1, 60}, 1);
    }

    static bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
};

TEST_F(SweepSnapshotTest, AnswersAsTheWorldsSweep) {
    crowd(150);
    world().step(1.0 / 60.0);
    int hits = 0;
    // Coarse and fine maps of the cells near a shape: the map's size follows the tests to come.
    for (std::size_t tests : {std::size_t{0}, std::size_t{1} << 20})
        for (engine::LayerMask mask : {engine::LayerMask::all(), engine::LayerMask::of({1}), engine::LayerMask::of({0, 2})}) {
            engine::SweepSnapshot snapshot;
            snapshot.take(physics(), mask, tests);
            for (int i = 0; i < 3000; ++i) {
                const Vec3 from = point(15.0f);
                const float reach = i % 5 == 0 ? uniform(0.0f, 20.0f) : uniform(0.0f, 0.5f);
                const Vec3 to = from + glm::normalize(point(1.0f) + Vec3(1e-3f)) * reach;
                const float radius = i % 4 == 0 ? 0.0f : uniform(0.0f, 0.8f);
                engine::ParticleHit expected, got;
                const bool world = engine::sweepParticle(from, to, radius, mask, expected);
                const bool snap = snapshot.sweep(from, to, radius, got);
                ASSERT_EQ(world, snap) << "sweep " << i;
                if (!world) continue;
                ++hits;
                EXPECT_EQ(got.collider, expected.collider) << "sweep " << i;
                EXPECT_EQ(got.object, expected.object);
                EXPECT_TRUE(sameBits(got.point, expected.point)) << "sweep " << i;
                EXPECT_TRUE(sameBits(got.normal, expected.normal)) << "sweep " << i;
            }
        }
    EXPECT_GT(hits, 200); // the table exercises hits, not only misses
}

// The sphere test only tells the caller when to ask the world: it may say yes too often, but
// never no where the world's checkSphere says yes, near and inside every kind of shape.
TEST_F(SweepSnapshotTest, SphereTestNeverMissesWhatTheWorldFinds) {
    crowd(150);
    world().step(1.0 / 60.0);
    int touching = 0, settled = 0;
    for (std::size_t tests : {std::size_t{0}, std::size_t{1} << 20})
        for (engine::LayerMask mask : {engine::LayerMask::all(), engine::LayerMask::of({1}), engine::LayerMask::of({0, 2})}) {
            engine::SweepSnapshot snapshot;
            snapshot.take(physics(), mask, tests);
            for (int i = 0; i < 6000; ++i) {
                const Vec3 center = i % 3 == 0 ? point(16.0f) : point(14.0f) * 0.8f;
                const float radius = i % 5 == 0 ? uniform(0.0f, 3.0f) : uniform(0.0f, 0.1f);
                const bool world = physics().checkSphere(center, radius, mask, engine::QueryTriggers::Ignore);
                const bool may = snapshot.mayTouchSphere(center, radius);
                if (world) {
                    ++touching;
                    ASSERT_TRUE(may) << "sphere " << i << " at " << center.x << " " << center.y << " " << center.z;
                }
                settled += !may;
            }
        }
    EXPECT_GT(touching, 1000);
    EXPECT_GT(settled, 6000) << "most spheres away from the shapes are settled without the world";
    engine::SweepSnapshot snapshot;
    snapshot.take(physics(), engine::LayerMask::all());
    for (float bad : {NAN, INFINITY, -1.0f}) {
        const bool world = physics().checkSphere({0, 0, 0}, bad, engine::LayerMask::all(), engine::QueryTriggers::Ignore);
        EXPECT_TRUE(!world || snapshot.mayTouchSphere({0, 0, 0}, bad)) << bad;
    }
    EXPECT_FALSE(engine::SweepSnapshot().mayTouchSphere({0, 0, 0}, 1.0f)) << "nothing taken";
}

// Taken again after a collider moved, the snapshot follows; taken again with nothing moved, it
// answers as before.
TEST_F(SweepSnapshotTest, TakenAgainFollowsTheWorld) {
    engine::SphereCollider& ball = sphere("ball", {0, 0, 3}, 1.0f);
    world().step(1.0 / 60.0);
    engine::SweepSnapshot snapshot;
    snapshot.take(physics(), engine::LayerMask::all());
    EXPECT_TRUE(snapshot.mayTouchSphere({0, 0, 3}, 0.1f));
    snapshot.take(physics(), engine::LayerMask::all());
    EXPECT_TRUE(snapshot.mayTouchSphere({0, 0, 3}, 0.1f));
    ball.transform().setPosition({40, 0, 0});
    snapshot.take(physics(), engine::LayerMask::all());
    EXPECT_FALSE(snapshot.mayTouchSphere({0, 0, 3}, 0.1f));
    EXPECT_TRUE(snapshot.mayTouchSphere({40, 0, 0}, 0.1f));
    engine::ParticleHit hit;
    EXPECT_TRUE(snapshot.sweep({36, 0, 0}, {40, 0, 0}, 0.1f, hit));
    ball.setEnabled(false);
    snapshot.take(physics(), engine::LayerMask::all());
    EXPECT_FALSE(snapshot.mayTouchSphere({40, 0, 0}, 0.1f));
}

TEST_F(SweepSnapshotTest, NothingToHitAndDegenerateSweeps) {
    engine::SweepSnapshot snapshot;
    snapshot.take(physics(), engine::LayerMask::all());
    engine::ParticleHit hit;
    EXPECT_FALSE(snapshot.sweep({0, 0, 0}, {0, 0, 5}, 0.5f, hit));
    sphere("ball", {0, 0, 3}, 1.0f);
    world().step(1.0 / 60.0);
    snapshot.take(physics(), engine::LayerMask::all());
    EXPECT_FALSE(snapshot.sweep({0, 0, 0}, {0, 0, 0}, 0.5f, hit)) << "no movement";
    EXPECT_FALSE(snapshot.sweep({0, 0, 0}, {0, 0, NAN}, 0.5f, hit));
    EXPECT_FALSE(snapshot.sweep({0, 0, NAN}, {0, 0, 5}, 0.5f, hit));
    ASSERT_TRUE(snapshot.sweep({0, 0, 0}, {0, 0, 5}, 0.5f, hit));
    EXPECT_EQ(hit.object->name(), "ball");
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-5f);
    EXPECT_FALSE(snapshot.sweep({0, 0, 0}, {0, 0, 1}, 0.5f, hit)) << "stops short";
}

} // namespace
