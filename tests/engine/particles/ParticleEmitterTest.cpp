/*
 * Runs particle emitters inside a test world and checks the records they hold after emission,
 * stepping, write back, steering, collisions and removal. Particles enter through emit and advance
 * either with the world's frames or by a direct simulate call on one emitter. Code outside reads
 * them in place through particles, or copies them into a buffer and writes the leading records
 * back with setParticles. The order of the records matters throughout, since survivors must close
 * up without changing places.
 */
#include <cmath>
#include <cstring>
#include <functional>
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
    // Builds an emitter with fixed settings, so that a plain emit has a known outcome: a point
    // shape, speed 10 and one second of life. Each call makes a new object, and all of them are
    // named "emitter". The world holds the component, and the reference is good while its object
    // exists.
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
    // One of three places is taken, so two of these five particles fit and the rest are dropped.
    // The buffer below is larger than the count, and getParticles returns how many records it
    // filled.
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
    // Two bad calls leave a single warning, so an emitter fed bad values every frame does not
    // flood the log.
    EXPECT_EQ(log().texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(Particles, SimulationMovesAgesAndRetiresAndStandsStillAtTimeScaleZero) {
    auto& e = emitter();
    e.emit(engine::EmitParams{}.moving({0, 0, 64}).living(0.5f));
    // A frame is 1/64 second, so a speed of 64 moves the particle exactly one unit.
    frame();
    EXPECT_FLOAT_EQ(e.particles()[0].position.z, 1.0f);
    world().clock().setTimeScale(0.0f);
    frames(10);
    EXPECT_FLOAT_EQ(e.particles()[0].position.z, 1.0f);
    world().clock().setTimeScale(1.0f);
    // The particle has already aged by one frame, so another half second takes it past its
    // lifetime of 0.5.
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
    // The second frame adds 3.2 * 2 / 64 = 0.1 along z and nothing along y, so y keeps what the
    // first frame gave it.
    frame();
    EXPECT_FLOAT_EQ(e.particles()[0].velocity.z, 3.2f * 2.0f * float(kFrame));
    EXPECT_FLOAT_EQ(e.particles()[0].velocity.y, -9.81f * 2.0f * float(kFrame));
}

TEST_F(Particles, WriteBackRetiresSpentParticlesAtOnceKeepingOrderAndTheRest) {
    auto& e = emitter();
    for (int i = 0; i < 4; ++i) e.emit(engine::EmitParams{}.at({float(i), 0, 0}));
    // The buffer holds two of the four particles. Writing it back touches the first two records:
    // the spent one goes, the second moves to index 0 with its new velocity, and the two that were
    // never copied follow unchanged.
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

// The step moves several particles at a time where none dies: every particle must come out
// exactly as a step of it alone would leave it, -0 and the zero step of gravity included, with
// deaths anywhere in a group and a count that is not a multiple of the group.
TEST_F(Particles, TheStepMovesEachParticleExactlyAsAloneAndKeepsOrder) {
    const float dt = 0.02f;
    for (float modifier : {0.0f, 1.0f}) {
        // The capacity must exceed the helper's default of 10, or some of the 23 particles would
        // be dropped.
        auto& e = emitter(64);
        e.gravityModifier = modifier;
        std::vector<engine::Particle> before;
        for (int i = 0; i < 23; ++i) {
            const float f = static_cast<float>(i);
            // The deaths cover two neighbours, a single one and the very last particle. Their
            // lifetime of 0.01 is shorter than the step of 0.02, and 19 of the 23 remain.
            const bool dies = i == 5 || i == 6 || i == 17 || i == 22;
            const engine::Vec3 v = i % 3 == 0 ? engine::Vec3(-0.0f, -0.0f, 0.1f * f) : engine::Vec3(0.3f * f, -1.7f, -0.0f);
            e.emit(engine::EmitParams{}.at({f * 1.1f, -0.0f, 1e3f - f}).moving(v).living(dies ? 0.01f : 1.0f + f));
        }
        // This has to be a copy, because the step changes the emitter's own records.
        before = e.particles();
        e.simulate(dt);
        // With a modifier of 0 this is not a plain zero vector: -9.81 * 0 gives -0 in y, while x
        // is +0. That is why a velocity of -0 turns into +0 in x but stays -0 in y, as checked at
        // the end. The factors must keep this order for the bits to match.
        const engine::Vec3 gravityStep = engine::PhysicsWorld::kDefaultGravity * modifier * dt;
        std::size_t k = 0;
        for (const engine::Particle& p : before) {
            // The expected deaths are skipped without advancing k, so each survivor is compared
            // with the next record left and a change of order shows up in the ids.
            if (p.remainingLifetime - dt <= 0.0f) continue;
            ASSERT_LT(k, e.particles().size());
            const engine::Particle& q = e.particles()[k++];
            const engine::Vec3 v = p.velocity + gravityStep;
            // The position moves with the velocity after gravity, not with the one before the
            // step.
            const engine::Vec3 at = p.position + v * dt;
            EXPECT_EQ(q.id, p.id);
            // The bytes are compared because == treats -0 and +0 as equal.
            EXPECT_EQ(std::memcmp(&q.velocity, &v, sizeof v), 0) << "particle " << p.id << " gravity " << modifier;
            EXPECT_EQ(std::memcmp(&q.position, &at, sizeof at), 0) << "particle " << p.id << " gravity " << modifier;
            EXPECT_EQ(q.remainingLifetime, p.remainingLifetime - dt);
            EXPECT_EQ(q.startSize, p.startSize);
            EXPECT_EQ(q.size, p.startSize);
        }
        EXPECT_EQ(k, e.particles().size());
        EXPECT_EQ(e.particleCount(), 19);
        EXPECT_FALSE(std::signbit(e.particles()[0].velocity.x)) << "-0 plus the zero step of gravity is +0";
        if (modifier == 0.0f) {
            EXPECT_TRUE(std::signbit(e.particles()[0].velocity.y)) << "-0 plus -0 stays -0";
        }
    }
}

// A size over lifetime is read as the last step left it: a later change of the setting waits
// for the next step, and a size written back holds until then too.
TEST_F(Particles, SizesReadAsTheLastStepOrWriteLeftThem) {
    auto& e = emitter();
    e.sizeOverLifetimeEnd = 0.5f;
    e.emit(engine::EmitParams{}.sized(2.0f).living(1.0f));
    e.emit(engine::EmitParams{}.sized(2.0f).living(4.0f));
    // The factor runs linearly from 1 at birth to the end value at death. Half of the first life
    // gives 2 * 0.75 = 1.5; an eighth of the second gives 2 * 0.9375 = 1.875.
    e.simulate(0.5f);
    EXPECT_FLOAT_EQ(e.particles()[0].size, 1.5f);
    EXPECT_FLOAT_EQ(e.particles()[1].size, 1.875f);
    EXPECT_FLOAT_EQ(e.sizeAt(1), 1.875f);
    e.sizeOverLifetimeEnd = 3.0f;
    EXPECT_FLOAT_EQ(e.particles()[1].size, 1.875f) << "the setting counts from the next step";
    std::vector<engine::Particle> buffer(1);
    e.getParticles(buffer);
    buffer[0].size = 9.0f;
    e.setParticles(buffer, 1);
    EXPECT_FLOAT_EQ(e.particles()[0].size, 9.0f);
    EXPECT_FLOAT_EQ(e.particles()[1].size, 1.875f);
    // The step works the size out again from the start size of 2 and replaces the written 9. At
    // three quarters of its life and an end value of 3, the particle comes to 2 * 2.5 = 5.
    e.simulate(0.25f);
    EXPECT_FLOAT_EQ(e.particles()[0].size, 2.0f * (1.0f + 2.0f * 0.75f));
}

// Steering in place gives what a copy out, the rule on each record and a write back give.
TEST_F(Particles, SteeringInPlaceMatchesACopyAndWriteBack) {
    struct Case {
        const char* name;
        int n;
        std::function<void(engine::ParticleMotion&)> rule;
    };
    // The counts cover more than the six particles present, a part of them and none. The killing
    // rule ends those at x 3, 4 and 5 and shortens the lives of the others.
    const Case cases[] = {
        {"turn", 10, [](engine::ParticleMotion& m) { m.velocity = {m.velocity.z, 1.0f, -m.position.x}; }},
        {"move", 3, [](engine::ParticleMotion& m) { m.position += engine::Vec3(0, 2, 0); }},
        {"kill some", 10, [](engine::ParticleMotion& m) { m.remainingLifetime = m.position.x > 2.0f ? 0.0f : 0.25f; }},
        {"none", 0, [](engine::ParticleMotion& m) { m.velocity = {}; }},
    };
    for (const Case& c : cases) {
        auto& a = emitter();
        auto& b = emitter();
        // Both emitters get the same history. The step before the steering makes the current sizes
        // differ from the start sizes, so a size wrongly reset on either path would show.
        for (auto* e : {&a, &b}) {
            e->sizeOverLifetimeEnd = 0.5f;
            for (int i = 0; i < 6; ++i) e->emit(engine::EmitParams{}.at({float(i), 0, 0}).moving({0, 0, float(i)}).living(1.0f + float(i)));
            e->simulate(0.1f);
        }
        EXPECT_EQ(a.steer(c.n, c.rule), std::min(c.n, 6)) << c.name;
        std::vector<engine::Particle> buffer(static_cast<std::size_t>(c.n));
        const int n = b.getParticles(buffer);
        for (int i = 0; i < n; ++i) {
            // The rule sees position, velocity and remaining lifetime; the id and the sizes stay
            // in the record and must come through untouched.
            engine::ParticleMotion m{buffer[i].position, buffer[i].velocity, buffer[i].remainingLifetime};
            c.rule(m);
            buffer[i].position = m.position, buffer[i].velocity = m.velocity, buffer[i].remainingLifetime = m.remainingLifetime;
        }
        b.setParticles(buffer, n);
        ASSERT_EQ(a.particleCount(), b.particleCount()) << c.name;
        for (int i = 0; i < a.particleCount(); ++i)
            EXPECT_EQ(std::memcmp(&a.particles()[i], &b.particles()[i], sizeof(engine::Particle)), 0) << c.name << " " << i;
        // One more step each, so that whatever the two paths leave behind for the next step has to
        // agree as well.
        a.simulate(0.1f), b.simulate(0.1f);
        for (int i = 0; i < a.particleCount(); ++i)
            EXPECT_EQ(std::memcmp(&a.particles()[i], &b.particles()[i], sizeof(engine::Particle)), 0) << c.name << " stepped " << i;
    }
}

TEST_F(Particles, RetireEndsTheListedAndAnyOtherSpent) {
    auto& e = emitter();
    // The particle at index 3 is born with no life left, yet it keeps its place until something
    // retires it.
    for (int i = 0; i < 5; ++i) e.emit(engine::EmitParams{}.at({float(i), 0, 0}).living(i == 3 ? 0.0f : 1.0f));
    // The indices 99 and -1 match no particle and are ignored. With 0 and 2 listed and 3 spent,
    // the particles at x 1 and 4 remain, in that order.
    const int listed[] = {0, 2, 99, -1};
    e.retire(listed);
    ASSERT_EQ(e.particleCount(), 2);
    EXPECT_EQ(e.positionAt(0).x, 1.0f);
    EXPECT_EQ(e.positionAt(1).x, 4.0f);
    EXPECT_EQ(e.particleAt(1).position.x, 4.0f);
}

// A pass that runs game code in between can still read the particles as they were.
TEST_F(Particles, AWatchCopiesTheParticlesBeforeTheFirstChangeOnly) {
    auto& e = emitter();
    e.emit(engine::EmitParams{}.at({1, 0, 0}));
    e.emit(engine::EmitParams{}.at({2, 0, 0}));
    std::vector<engine::Particle> kept(8);
    // The emitter keeps the pointer and fills the vector later, so the vector has to live until
    // the watch ends.
    e.keepOnChange(&kept);
    (void)e.particles();
    EXPECT_TRUE(e.keepingOnChange()) << "reading is no change";
    // Clearing is the first change: the two records are copied out before they go, and the watch
    // ends with that copy.
    e.clear();
    EXPECT_FALSE(e.keepingOnChange());
    EXPECT_EQ(kept[0].position.x, 1.0f);
    EXPECT_EQ(kept[1].position.x, 2.0f);
    e.emit(engine::EmitParams{}.at({5, 0, 0}));
    EXPECT_EQ(kept[0].position.x, 1.0f) << "only the first change copies";
    e.keepOnChange(&kept);
    // Passing null ends the new watch before any change. Had it still been on, the step would have
    // copied the particle at x 5 over the kept one.
    e.keepOnChange(nullptr);
    e.simulate(0.1f);
    EXPECT_EQ(kept[0].position.x, 1.0f) << "an ended watch copies nothing";
}

TEST_F(Particles, ClearReachesEmittersBelow) {
    auto& e = emitter();
    auto& child = world().createObject("child", &e.object()).addComponent<engine::ParticleEmitter>();
    e.emit(2);
    child.emit(2);
    // Passing false limits the clearing to this emitter; the default goes down to emitters on
    // child objects too.
    e.clear(false);
    EXPECT_EQ(child.particleCount(), 2);
    e.clear();
    EXPECT_EQ(child.particleCount(), 0);
}

// Records the name of the other object once per call, so the length of the list is the number of
// calls.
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
    // At one unit a frame the particles are at z 1 after the first frame and run into the wall
    // around z 2 in the second.
    frames(2);
    // Three particles hit in the same step, but the wall hears of the emitter once; the single
    // hits are read from the events, which carry the speed of 64 from before the impact.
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
    // The reference turns false once the object is gone, so it can be tested after the component
    // references above have become invalid.
    engine::Ref<engine::Object> burstObject(burst.object());
    burst.emit(1);

    auto& plain = emitter();
    plain.loop = false;
    plain.duration = 0.25f;
    plain.destroyWhenFinished = true;
    engine::Ref<engine::Object> plainObject(plain.object());

    // The loop setting is left at its default here, which the last check relies on.
    auto& looping = emitter();
    looping.duration = 0.25f;
    looping.destroyWhenFinished = true;
    engine::Ref<engine::Object> loopingObject(looping.object());

    // At 0.3 seconds the cycle of 0.25 is over, but the burst's particle has 0.2 of its 0.5 left.
    // At 0.6 it has died too, while the looping effect has passed two full cycles and stays.
    seconds(0.3);
    EXPECT_FALSE(plainObject) << "ends with its cycle";
    EXPECT_TRUE(burstObject) << "its particle still lives";
    seconds(0.3);
    EXPECT_FALSE(burstObject);
    EXPECT_TRUE(loopingObject);
}

} // namespace
