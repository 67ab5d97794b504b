// What the bullet loops take from the heap once they run steadily: an emitter stepping with
// collision on (its hits sending collision calls), bullets steered every frame and the damage
// check of the bullet kit against a crowd of targets, with bullets dying and being fired all the
// time. Allocation counts do not depend on the machine's speed, so this is a test, not a
// benchmark. The program counts through its own operator new (tests/support/CountingAllocator.h),
// which is why it is a program of its own.
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/SilentSink.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/SphereCollider.h"
#include "game/Stravane/Scripts/ParticleManager.h"
#include "game/Stravane/Scripts/particleCheckSphere.h"
#include "tests/support/CountingAllocator.h"

namespace bullettest {

// Counts the damage the bullets deal and the collision calls they make.
class Struck : public engine::Behaviour {
public:
    int damage = 0;
    int collisions = 0;
    void Damage(float) { ++damage; }
    void onParticleCollision(engine::Object&) override { ++collisions; }
    static void describe(engine::Schema<Struck>& s) { s.message("Damage", &Struck::Damage); }
};

} // namespace bullettest

ENGINE_COMPONENT(bullettest::Struck);

namespace {

using engine::Vec3;

constexpr double kFrame = 1.0 / 60.0;

// Bullets fired in rings from the middle of a field of targets, so they keep hitting them.
engine::ParticleEmitter& gun(engine::World& world, const char* name, bool collide) {
    engine::Object& o = world.createObject(name);
    auto& e = o.addComponent<engine::ParticleEmitter>();
    e.capacity = 3000;
    e.shape = engine::EmitterShape::Sphere;
    e.radius = 20.0f;
    e.startSpeed = 6.0f;
    e.startSize = 0.3f;
    e.startLifetime = 3.0f;
    e.emissionRate = 900.0f;
    e.sizeOverLifetimeEnd = 0.5f;
    e.collision = collide;
    e.collidesWith = engine::LayerMask::of({1});
    e.lifetimeLoss = 0.5f;
    e.bounce = 0.5f;
    return e;
}

TEST(BulletSteps, SteadyBulletLoopsTakeNothingFromTheHeap) {
    engine::ProcessReset::runAll();
    engine::Log::clearSinks();
    engine::Log::addSink(std::make_shared<engine::SilentSink>());
    engine::Random::global().seed(0);
    {
        engine::World world;
        engine::Object& player = world.createObject("Player");
        player.setTag("Player");
        auto& struck = player.addComponent<bullettest::Struck>();
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> place(-20.0f, 20.0f);
        std::vector<bullettest::Struck*> targets;
        for (int i = 0; i < 40; ++i) {
            engine::Object& t = world.createObject("target");
            t.setLayer(1);
            t.transform().setPosition({place(rng), place(rng), place(rng)});
            t.addComponent<engine::SphereCollider>().setRadius(1.5f);
            targets.push_back(&t.addComponent<bullettest::Struck>());
        }
        engine::ParticleEmitter& bouncing = gun(world, "bouncing", true);
        engine::ParticleEmitter& checked = gun(world, "checked", false);
        auto& registry = world.createObject("ParticleManager").addComponent<Stravane::ParticleManager>();
        registry.particle.emplace_back(&checked);
        registry.power.push_back(1.0f);
        Stravane::ParticleManager::Buffer buffer(3000);
        auto& check = checked.object().addComponent<Stravane::particleCheckSphere>();
        check.layer = engine::LayerMask::of({1});
        check.target = &player.transform();

        // Warm up: every list reaches the size it keeps.
        auto frame = [&] {
            world.step(kFrame);
            registry.Vector_AddSpeed(&bouncing, 0.01f, buffer);
        };
        for (int i = 0; i < 600; ++i) frame();
        const int damageBefore = struck.damage;
        const std::uint64_t before = test::allocations.load();
        for (int i = 0; i < 600; ++i) frame();
        const std::uint64_t made = test::allocations.load() - before;

        // The stretch did what it is there to count: bullets lived, hit, died and were fired.
        EXPECT_GT(bouncing.particleCount(), 1000);
        EXPECT_GT(checked.particleCount(), 1000);
        EXPECT_GT(struck.damage - damageBefore, 100);
        int collisions = 0;
        for (const bullettest::Struck* t : targets) collisions += t->collisions;
        EXPECT_GT(collisions, 100);
        EXPECT_EQ(made, 0u);
        world.quit();
    }
    engine::ProcessReset::runAll();
}

} // namespace
