/*
 * Checks the particle registry: how set-up repairs its lists, how the emit calls place, turn and
 * override particles, and how it treats bad arguments. The fixture's makeRegistry builds the
 * registry and its emitters in one batch, so repairs have already happened when it returns.
 * Emitters are addressed by their index in the registry's list, and the emitter helper looks them
 * up through the static manager, which refers to the latest registry.
 */
#include "tests/game/Stravane/ParticleFixture.h"

#include "engine/log/Log.h"

namespace particletest {
namespace {

using engine::LogLevel;

class ParticleManagerTest : public RegistryTest {};

TEST_F(ParticleManagerTest, EmptySlotIsReplacedByADefaultEmitter) {
    // The capacity of 0 leaves the middle slot null, so set-up has to fill it without shifting its
    // neighbours.
    ParticleManager& m = makeRegistry({16, 0, 8});
    EXPECT_TRUE(log().contains(LogLevel::Log, "Particle1 is null"));
    ASSERT_EQ(m.particle.size(), 3u);
    ASSERT_TRUE(m.particle[1]);
    EXPECT_EQ(m.particle[1]->object().name(), "Particle1");
    // The replacement stands at the top level, unlike the fixture's emitters, which are children
    // of the registry.
    EXPECT_EQ(m.particle[1]->object().parent(), nullptr);
    EXPECT_EQ(m.particle[1]->transform().position(), Vec3(0.0f));
    EXPECT_EQ(m.particle[1]->emissionRate, 0.0f) << "a repaired slot must not spray bullets";
    ASSERT_EQ(m.particles.size(), 3u);
    EXPECT_EQ(m.particles[0].size(), 16u);
    EXPECT_EQ(m.particles[1].size(), static_cast<std::size_t>(m.particle[1]->capacity));
    EXPECT_EQ(m.particles[2].size(), 8u);
    ASSERT_EQ(m.particleObject.size(), 3u);
    // particleObject runs parallel to particle: the same index means the same emitter, the
    // repaired one included.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.particleObject[i].get(), &m.particle[i]->object());
    EXPECT_FALSE(log().contains(LogLevel::Log, "Particle0 is null"));
}

TEST_F(ParticleManagerTest, DamageListLengthCheck) {
    struct Case {
        std::vector<float> given;
        std::vector<float> expected;
        bool logged;
    };
    // Three emitters need three damages. Two are padded to {4, 5, 0}, while a list of four is kept
    // whole and not cut to length.
    const Case cases[] = {
        {{4.0f, 5.0f}, {4.0f, 5.0f, 0.0f}, true}, // the given damages stay, the missing one is 0
        {{}, {0.0f, 0.0f, 0.0f}, true},
        {{4.0f, 5.0f, 6.0f}, {4.0f, 5.0f, 6.0f}, false},
        {{4.0f, 5.0f, 6.0f, 7.0f}, {4.0f, 5.0f, 6.0f, 7.0f}, false},
    };
    for (const Case& c : cases) {
        // Without this, the messages of an earlier case would satisfy or break the checks of a
        // later one.
        log().clear();
        // Holds back the registry's set-up until particle and power are filled in. Otherwise it
        // would check empty lists.
        world().beginBatch();
        Object& reg = world().createObject("Registry");
        std::vector<engine::Ref<ParticleEmitter>> list;
        for (int i = 0; i < 3; ++i) list.emplace_back(&quietEmitter(world().createObject("E", &reg)));
        auto& m = reg.addComponent<ParticleManager>();
        m.particle = list;
        m.power = c.given;
        world().endBatch();
        EXPECT_EQ(m.power, c.expected);
        // Two entries of one line each, in this order.
        EXPECT_EQ(log().contains(LogLevel::Log, "Require add size in ParticleManager's power variable."), c.logged);
        EXPECT_EQ(log().contains(LogLevel::Log, "power's size is the need greater than or equal to the particle's size."),
                  c.logged);
        EXPECT_FALSE(log().contains(LogLevel::Log, "\n"));
    }
}

TEST_F(ParticleManagerTest, EmptyListStillMakesShotTransform) {
    ParticleManager& m = makeRegistry({});
    EXPECT_TRUE(m.particles.empty());
    EXPECT_TRUE(m.particleObject.empty());
    // The shot transform is made even with no emitters, as a child of the registry's own object.
    ASSERT_TRUE(m.shotTransform);
    EXPECT_EQ(m.shotTransform->object().name(), "shotTransform");
    EXPECT_EQ(m.shotTransform->object().parent(), &m.object());
    // Zero damages are enough for zero emitters, so an empty list is not reported as too short.
    EXPECT_FALSE(log().contains(LogLevel::Log, "Require add size"));
}

TEST_F(ParticleManagerTest, EmitWithPositionMovesTheEmitterForLaterEmissions) {
    ParticleManager& m = makeRegistry({16});
    // The position moves the emitter itself and is not put back, so the next call without a
    // position emits from the same place.
    m.Emit(0, 2, Vec3(3.0f, 4.0f, 5.0f));
    m.Emit(0, 1);
    ASSERT_EQ(emitter(0).particleCount(), 3);
    for (const Particle& q : emitter(0).particles()) expectNear(q.position, Vec3(3.0f, 4.0f, 5.0f), "position");
    EXPECT_EQ(emitter(0).transform().position(), Vec3(3.0f, 4.0f, 5.0f));
}

TEST_F(ParticleManagerTest, EmitWithRotationTurnsTheEmissionShape) {
    ParticleManager& m = makeRegistry({16});
    // The fixture's emitters start particles at rest, and a rotation shows in the velocity only
    // when there is some speed.
    emitter(0).startSpeed = 2.0f;
    m.Emit(0, 1, engine::euler(0.0f, 90.0f, 0.0f));
    // The rotation is set, not added to the previous one: adding -90 to the earlier 90 would send
    // this particle along +z instead of -x.
    m.Emit(0, 1, Vec3(1.0f, 0.0f, 0.0f), engine::euler(0.0f, -90.0f, 0.0f));
    ASSERT_EQ(emitter(0).particleCount(), 2);
    expectNear(emitter(0).particles()[0].velocity, Vec3(2.0f, 0.0f, 0.0f), "turned right");
    expectNear(emitter(0).particles()[1].velocity, Vec3(-2.0f, 0.0f, 0.0f), "turned left");
    expectNear(emitter(0).particles()[1].position, Vec3(1.0f, 0.0f, 0.0f), "moved first");
    // tr still refers to the transform of the emitter that was used last.
    EXPECT_EQ(m.tr.get(), &emitter(0).transform());
}

TEST_F(ParticleManagerTest, EmitLifeTimeOverridesPositionAndLifetimeOnly) {
    ParticleManager& m = makeRegistry({16});
    m.EmitLifeTime(0, 2, Vec3(1.0f, 2.0f, 3.0f), 0.75f);
    ASSERT_EQ(emitter(0).particleCount(), 2);
    for (const Particle& q : emitter(0).particles()) {
        expectNear(q.position, Vec3(1.0f, 2.0f, 3.0f), "position");
        EXPECT_FLOAT_EQ(q.startLifetime, 0.75f);
        // Size was not overridden, so it still comes from the emitter.
        EXPECT_FLOAT_EQ(q.startSize, emitter(0).startSize);
    }
    // The shared default parameters must come out without overrides, or later emissions would
    // inherit this position and lifetime.
    EXPECT_FALSE(m.emitParamsDefault.hasPosition || m.emitParamsDefault.hasStartLifetime);
}

TEST_F(ParticleManagerTest, ClearAllParticleReachesChildEmitters) {
    ParticleManager& m = makeRegistry({16, 16});
    Object& child = world().createObject("Child", &emitter(0).object());
    auto& sub = quietEmitter(child);
    // This emitter is not in the registry's list, so ClearAllParticle can reach it only through
    // its parent.
    sub.emit(3);
    m.Emit(0, 4);
    m.Emit(1, 2);
    m.ClearAllParticle();
    EXPECT_EQ(emitter(0).particleCount(), 0);
    EXPECT_EQ(emitter(1).particleCount(), 0);
    EXPECT_EQ(sub.particleCount(), 0);
    m.Emit(0, 1);
    EXPECT_EQ(emitter(0).particleCount(), 1) << "emitters keep working after a clear";
}

TEST_F(ParticleManagerTest, LookupsAndAddedEmitters) {
    ParticleManager& m = makeRegistry({8, 8, 8}, {1.0f, 2.0f, 3.0f});
    Object& extra = world().createObject("Extra");
    auto& added = quietEmitter(extra);
    // Not found is reported as -1, for an emitter not yet added as well as for null.
    EXPECT_EQ(m.GetNumber(&added), -1);
    EXPECT_EQ(m.GetNumber(&emitter(2)), 2);
    EXPECT_EQ(m.GetNumber(nullptr), -1);
    EXPECT_FLOAT_EQ(m.GetPower(&emitter(1)), 2.0f);

    m.AddParticle(&added, 7.5f);
    EXPECT_EQ(m.GetNumber(&added), 3);
    EXPECT_FLOAT_EQ(m.GetPower(3), 7.5f);
    EXPECT_FLOAT_EQ(m.GetPower(&added), 7.5f);
    // AddParticle extends the emitter and damage lists, but these two keep their set-up size of 3.
    // Index 3 is therefore valid for plain emission and has no buffer for steering.
    EXPECT_EQ(m.particles.size(), 3u);
    EXPECT_EQ(m.particleObject.size(), 3u);

    m.Emit(3, 2);
    EXPECT_EQ(added.particleCount(), 2) << "plain emission works on an added emitter";
    // Its number has no registry buffer: index-form steering is refused, nothing changes.
    m.Vector_SetVelocity(3, Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(log().contains(LogLevel::Error, "no buffer"));
    EXPECT_EQ(added.particles()[0].velocity, Vec3(0.0f));
}

TEST_F(ParticleManagerTest, CallerErrorsAreLoggedAndChangeNothing) {
    // With a single emitter, 0 is the only valid index in the calls below.
    ParticleManager& m = makeRegistry({8});
    const Vec3 before = emitter(0).transform().position();
    m.Emit(5, 3, Vec3(9.0f));
    m.Emit(-1, 3);
    // The cast chooses the overload that takes an emitter, as a bare nullptr does not say which
    // type is meant.
    m.Emit(static_cast<ParticleEmitter*>(nullptr), 3);
    m.EmitLifeTime(2, 1, Vec3(0.0f), 1.0f);
    m.Emit_CycleShot(4, &m.object().transform(), 30, 0.1f, 0.5f, 0, 1, 5, 1);
    // The index is valid here, so it is the null transform that has to be refused.
    m.Emit_OneShot(0, static_cast<engine::Transform*>(nullptr), 30.0f, 0.5f);
    m.KillParticle(9);
    EXPECT_FLOAT_EQ(m.GetPower(-1), 0.0f);
    EXPECT_EQ(emitter(0).particleCount(), 0);
    // The first bad call carried a position, so this shows that it was refused before any emitter
    // was moved.
    EXPECT_EQ(emitter(0).transform().position(), before);
    EXPECT_TRUE(log().contains(LogLevel::Error, "outside the emitter list"));
}

TEST_F(ParticleManagerTest, LatestRegistryWinsAndDestroyedOneReadsNull) {
    ParticleManager& first = makeRegistry({4});
    EXPECT_EQ(ParticleManager::manager.get(), &first);
    ParticleManager& second = makeRegistry({4});
    EXPECT_EQ(ParticleManager::manager.get(), &second);
    world().destroy(first.object());
    // The registry is gone only once a frame has run, so manager is read after it.
    frame();
    // A registry that ends may clear manager only if it still refers to that registry. Clearing it
    // regardless would cut off the second one here.
    EXPECT_EQ(ParticleManager::manager.get(), &second) << "an older registry's end leaves the newer one";
    world().destroy(second.object());
    frame();
    EXPECT_EQ(ParticleManager::manager.get(), nullptr);
}

TEST_F(ParticleManagerTest, ShotParameterDefaults) {
    const Stravane::ShotParameter p;
    EXPECT_EQ(p.number, 0);
    EXPECT_FLOAT_EQ(p.speed, 30.0f);
    EXPECT_FLOAT_EQ(p.speedRate, 0.1f);
    EXPECT_FLOAT_EQ(p.size, 0.5f);
    EXPECT_FLOAT_EQ(p.sizeRate, 0.0f);
    EXPECT_FLOAT_EQ(p.figureSize, 30.0f);
    EXPECT_FLOAT_EQ(p.lifeTime, 1.0f);
    EXPECT_EQ(p.rows, 5);
    EXPECT_EQ(p.cols, 1);
    // Fixes the numeric values of the enum, so reordering its entries fails here.
    EXPECT_EQ(static_cast<int>(Stravane::shotType::OneShot), 0);
    EXPECT_EQ(static_cast<int>(Stravane::shotType::multiWay), 7);
    EXPECT_EQ(static_cast<int>(Stravane::shotType::triangleSpread), 4);
}

} // namespace
} // namespace particletest
