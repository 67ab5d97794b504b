#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/WorldTest.h"

namespace {

class Particles : public test::WorldTest {
protected:
    engine::ParticleEmitter& emitter(int capacity = 10) {
        auto& o = world().createObject("emitter");
        auto& e = o.addComponent<engine::ParticleEmitter>();
        e.capacity = capacity;
        e.startLifetime = 1.0f;
        e.startSpeed = 10.0f;
        e.shape = engine::EmitterShape::Point;
        return e;
    }
};

TEST_F(Particles, EmissionIsSynchronousAppendsInOrderAndDropsPastCapacity) {
    auto& e = world().createObject("emitter").addComponent<engine::ParticleEmitter>();
    e.capacity = 3;
    e.emit(engine::EmitParams{}.at({1, 0, 0}));
    e.emit(engine::EmitParams{}.at({2, 0, 0}), 5);
    ASSERT_EQ(e.particleCount(), 3);
    std::vector<engine::Particle> buffer(8);
    ASSERT_EQ(e.getParticles(buffer), 3);
    EXPECT_FLOAT_EQ(buffer[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(buffer[2].position.x, 2.0f);
    EXPECT_LT(buffer[0].id, buffer[1].id);
}

TEST_F(Particles, OverridesReplaceShapePositionVelocitySizeAndLifetime) {
    auto& e = emitter();
    e.transform().setPosition({5, 0, 0});
    e.emit(1);
    e.emit(engine::EmitParams{}.at({0, 1, 0}).moving({0, 0, 2}).sized(0.25f).living(3.0f));
    const auto& p = e.particles();
    EXPECT_EQ(p[0].position, engine::Vec3(5, 0, 0));
    EXPECT_EQ(p[0].velocity, engine::Vec3(0, 0, 10)); // the pose's forward x start speed
    EXPECT_EQ(p[1].velocity, engine::Vec3(0, 0, 2));
    EXPECT_FLOAT_EQ(p[1].size, 0.25f);
    EXPECT_FLOAT_EQ(p[1].remainingLifetime, 3.0f);
}

TEST_F(Particles, NonFiniteOverridesAreDroppedWithOneWarning) {
    auto& e = emitter();
    float nan = std::numeric_limits<float>::quiet_NaN();
    e.emit(engine::EmitParams{}.at({nan, 0, 0}));
    e.emit(engine::EmitParams{}.moving({0, nan, 0}));
    EXPECT_EQ(e.particleCount(), 0);
    EXPECT_EQ(log().texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(Particles, SimulationMovesAgesAndRetiresAndStandsStillAtTimeScaleZero) {
    auto& e = emitter();
    e.emit(engine::EmitParams{}.moving({0, 0, 64}).living(0.5f));
    frame();
    EXPECT_FLOAT_EQ(e.particles()[0].position.z, 1.0f);
    world().clock().setTimeScale(0.0f);
    frames(10);
    EXPECT_FLOAT_EQ(e.particles()[0].position.z, 1.0f);
    world().clock().setTimeScale(1.0f);
    seconds(0.5);
    EXPECT_EQ(e.particleCount(), 0);
}

// The gravity modifier scales the physics world's gravity, as it is set, and the usual
// gravity where the world has no physics yet.
TEST_F(Particles, GravityModifierScalesThePhysicsWorldsGravity) {
    auto& e = emitter();
    e.gravityModifier = 2.0f;
    e.emit(engine::EmitParams{}.moving({0, 0, 0}));
    frame();
    EXPECT_FLOAT_EQ(e.particles()[0].velocity.y, -9.81f * 2.0f * float(kFrame));
    world().subsystem<engine::PhysicsWorld>().setGravity({0, 0, 3.2f});
    frame();
    EXPECT_FLOAT_EQ(e.particles()[0].velocity.z, 3.2f * 2.0f * float(kFrame));
    EXPECT_FLOAT_EQ(e.particles()[0].velocity.y, -9.81f * 2.0f * float(kFrame));
}

TEST_F(Particles, WriteBackRetiresSpentParticlesAtOnceKeepingOrderAndTheRest) {
    auto& e = emitter();
    for (int i = 0; i < 4; ++i) e.emit(engine::EmitParams{}.at({float(i), 0, 0}));
    std::vector<engine::Particle> buffer(2);
    e.getParticles(buffer);
    buffer[0].remainingLifetime = 0.0f;
    buffer[1].velocity = {0, 7, 0};
    e.setParticles(buffer, 2);
    ASSERT_EQ(e.particleCount(), 3);
    EXPECT_FLOAT_EQ(e.particles()[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(e.particles()[0].velocity.y, 7.0f);
    EXPECT_FLOAT_EQ(e.particles()[2].position.x, 3.0f);
}

TEST_F(Particles, ClearReachesEmittersBelow) {
    auto& e = emitter();
    auto& child = world().createObject("child", &e.object()).addComponent<engine::ParticleEmitter>();
    e.emit(2);
    child.emit(2);
    e.clear(false);
    EXPECT_EQ(child.particleCount(), 2);
    e.clear();
    EXPECT_EQ(child.particleCount(), 0);
}

class Target : public engine::Behaviour {
public:
    std::vector<std::string> hitBy;
    void onParticleCollision(engine::Object& other) override { hitBy.push_back(other.name()); }
};
ENGINE_COMPONENT(Target);

TEST_F(Particles, CollisionsGiveEventsWithVelocityAndOneCallPerEmitterAndObject) {
    auto& e = emitter();
    e.collision = true;
    auto& wall = world().createObject("wall");
    wall.transform().setPosition({0, 0, 2});
    wall.addComponent<engine::BoxCollider>().setSize({10, 10, 1});
    auto& target = wall.addComponent<Target>();
    e.emit(engine::EmitParams{}.moving({0, 0, 64}).sized(0.1f), 3);
    frames(2);
    EXPECT_EQ(target.hitBy, (std::vector<std::string>{"emitter"}));
    std::vector<engine::ParticleCollisionEvent> events;
    EXPECT_EQ(e.getCollisionEvents(wall, events), 3);
    EXPECT_FLOAT_EQ(events[0].velocity.z, 64.0f);
    EXPECT_LE(e.safeCollisionEventSize(), 3);
    EXPECT_EQ(e.particleCount(), 0); // lifetime loss 1: a hit kills
}

} // namespace

namespace {

// An effect set to leave by itself goes once its cycle is over and its last particle has
// died, also when it emits nothing (a duration-only effect); a looping one stays.
TEST_F(Particles, AnEffectSetToDestroyWhenFinishedLeavesAfterItsLastParticle) {
    auto& burst = emitter();
    burst.loop = false;
    burst.duration = 0.25f;
    burst.startLifetime = 0.5f;
    burst.destroyWhenFinished = true;
    engine::Ref<engine::Object> burstObject(burst.object());
    burst.emit(1);

    auto& plain = emitter();
    plain.loop = false;
    plain.duration = 0.25f;
    plain.destroyWhenFinished = true;
    engine::Ref<engine::Object> plainObject(plain.object());

    auto& looping = emitter();
    looping.duration = 0.25f;
    looping.destroyWhenFinished = true;
    engine::Ref<engine::Object> loopingObject(looping.object());

    seconds(0.3);
    EXPECT_FALSE(plainObject) << "ends with its cycle";
    EXPECT_TRUE(burstObject) << "its particle still lives";
    seconds(0.3);
    EXPECT_FALSE(burstObject);
    EXPECT_TRUE(loopingObject);
}

} // namespace
