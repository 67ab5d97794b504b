/*
 * Runs the particle helper scripts in small hand-built worlds and compares what they leave behind:
 * damage messages, live particles, tracked lists and warnings. The typical path is to build the
 * objects and set the component's fields, step once so that it starts, place particles by hand,
 * step again and read the result. Order matters, because what a component looks up at its start
 * has to exist before that first step. The fixture supplies boxes, props and a player with a
 * damage recorder; the receiver tests put the recorder on the hit box instead.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/Stravane/Scripts/ReceiveParticle.h"
#include "game/Stravane/Scripts/particleBillboardRotation.h"
#include "game/Stravane/Scripts/particleCheckSphere.h"
#include "game/Stravane/Scripts/particleLimit2D.h"
#include "game/Stravane/Scripts/particlePaster.h"
#include "game/Stravane/Scripts/particlePaster_LifeTime.h"
#include "game/Stravane/Scripts/particlePlaneRaycast.h"
#include "tests/game/Stravane/ParticleFixture.h"

namespace particletest {

// Records every damage message it receives.
class ParticleDamageProbe : public engine::Behaviour {
public:
    // Kept in order of arrival, so comparing the whole vector checks the number of messages as
    // well as the value of each.
    std::vector<float> amounts;
    std::function<void()> then; // what the damage does besides, if anything
    // Records before calling `then`, so a handler that changes the world cannot lose the message
    // that triggered it. The handler runs inside the sender's pass, which is how the tests below
    // disturb a pass halfway through.
    void Damage(float amount) {
        amounts.push_back(amount);
        if (then) then();
    }
    // The message is bound by its name, so a sender needs no knowledge of this type.
    static void describe(engine::Schema<ParticleDamageProbe>& s) { s.message("Damage", &ParticleDamageProbe::Damage); }
};

} // namespace particletest

ENGINE_COMPONENT(particletest::ParticleDamageProbe);

namespace particletest {
namespace {

using engine::LogLevel;

class ParticleUtilityTest : public RegistryTest {
protected:
    // Has to run before the frame that starts the component under test, which picks its target
    // then. Leaves `probe` pointing at the player's recorder; until some helper sets it, `probe`
    // is null.
    Object& player(Vec3 at = Vec3(0.0f)) {
        Object& p = world().createObject("Player");
        p.setTag("Player");
        p.transform().setPosition(at);
        probe = &p.addComponent<ParticleDamageProbe>();
        return p;
    }
    // `size` is the full edge length around `at`: size 2 at the origin puts the faces at -1 and 1.
    Object& box(const char* name, Vec3 at, Vec3 size, int layer, bool trigger = false) {
        Object& o = world().createObject(name);
        o.setLayer(layer);
        o.transform().setPosition(at);
        auto& c = o.addComponent<engine::BoxCollider>();
        c.setSize(size);
        c.isTrigger = trigger;
        return o;
    }
    // Emits exactly one particle per call, so the order of the calls is the live order by which
    // the tests index.
    static void place(ParticleEmitter& e, Vec3 at, float size, Vec3 velocity = Vec3(0.0f)) {
        e.emit(engine::EmitParams{}.at(at).moving(velocity).sized(size), 1);
    }
    // Props tracked by `paster` in order, prop i at at[i].
    std::vector<Object*> trackedProps(Stravane::particlePaster& paster, const std::vector<Vec3>& at) {
        std::vector<Object*> props;
        for (std::size_t i = 0; i < at.size(); ++i) {
            props.push_back(&world().createObject("Prop" + std::to_string(i)));
            props.back()->transform().setPosition(at[i]);
            paster.Add(&props.back()->transform());
        }
        return props;
    }
    // A timed paster on a quiet emitter whose particles live `lifetime` seconds, and two
    // objects it does not track yet: A at (1, 0, 0) and B at (0, 2, 0).
    struct TimedPaster {
        ParticleEmitter& e;
        Stravane::particlePaster_LifeTime& paster;
        Object& a;
        Object& b;
    };
    // The lifetime is set before the paster is added and before anything is tracked, so each later
    // Add counts down from it. The braces initialise from left to right, so the paster is in place
    // before A and B are created.
    TimedPaster timedPaster(float lifetime) {
        Object& host = world().createObject("Paster");
        auto& e = quietEmitter(host);
        e.startLifetime = lifetime;
        TimedPaster rig{e, host.addComponent<Stravane::particlePaster_LifeTime>(), world().createObject("A"),
                        world().createObject("B")};
        rig.a.transform().setPosition(Vec3(1, 0, 0));
        rig.b.transform().setPosition(Vec3(0, 2, 0));
        return rig;
    }
    ParticleDamageProbe* probe = nullptr;
};

// ---- overlap test ---------------------------------------------------------------------------

TEST_F(ParticleUtilityTest, CheckSphereSendsOneMessagePerOverlappingBulletAndKillsIt) {
    makeRegistry({64}, {2.5f});
    player();
    // The hull is solid and in the mask. Wall fails on its layer alone and Sensor on its trigger
    // flag alone, so a broken rule shows up as one extra message and one survivor fewer.
    box("Hull", Vec3(0.0f), Vec3(2.0f), 8);
    box("Wall", Vec3(20, 0, 0), Vec3(2.0f), 10);
    box("Sensor", Vec3(-20, 0, 0), Vec3(2.0f), 8, true);
    ParticleEmitter& e = emitter(0);
    auto& check = e.object().addComponent<Stravane::particleCheckSphere>();
    check.layer = engine::LayerMask::of({8});
    frame(); // started: power from the registry, target = the player

    // Size 2 x 0.5 x 0.5: radius 0.5. Box face at x = 1.
    place(e, Vec3(0, 0, 0), 2.0f);
    // Inside the hull together with the bullet before it; both must send, so the pass may not stop
    // at its first hit.
    place(e, Vec3(0.3f, 0.3f, 0), 2.0f);
    place(e, Vec3(1.4f, 0, 0), 2.0f); // 0.4 from the face: touches
    place(e, Vec3(1.6f, 0, 0), 2.0f); // 0.6 from the face: misses
    place(e, Vec3(20, 0, 0), 2.0f);   // wall layer is not in the mask
    place(e, Vec3(-20, 0, 0), 2.0f);  // trigger volumes do not count
    frame();
    // Three separate messages of 2.5, not one of 7.5: the hits at x = 0, 0.3 and 1.4.
    EXPECT_EQ(probe->amounts, (std::vector<float>{2.5f, 2.5f, 2.5f}));
    ASSERT_EQ(e.particleCount(), 3);
    // The three hit bullets ahead of it are gone and the rest closed up in order, so the bullet
    // from x = 1.6 is now at index 0.
    expectNear(e.particles()[0].position, Vec3(1.6f, 0, 0), "survivor");
    frame();
    EXPECT_EQ(probe->amounts.size(), 3u) << "dead bullets never hit again";
}

// A damage handler may change the world or the emitter in the middle of the pass: the bullets
// after it see the colliders as they are then, and every bullet is tested as it was when the
// pass began; the bullets as they were, the hit ones dead, are written back at the end.
struct HandlerCase {
    // Also becomes the suffix of the test's name, so it has to be unique and free of spaces and
    // punctuation.
    const char* name;
    // Null means that the handler changes nothing; the test checks for that before calling.
    std::function<void(ParticleEmitter& e, engine::BoxCollider& hull)> then; // at the first damage
    // Counts the whole pass, the triggering message included.
    int messages;
    std::vector<float> survivorsX; // in live order
};

// Bullets start at x = 0, 0.2, 5, 0.4, 6 and 7 and the hull covers -1 to 1, so the plain case hits
// the 1st, 2nd and 4th. With the hull switched off at the first hit there is one message and the
// other five live on. Moved to x = 7 it covers 6 to 8: 0.2, 5 and 0.4 now miss while 6 and 7 hit,
// again three messages. Clearing or moving the bullets changes no later hit, and a bullet fired by
// the handler at x = 30 comes after the survivors.
const HandlerCase kHandlerCases[] = {
    {"nothing", nullptr, 3, {5.0f, 6.0f, 7.0f}},
    {"hullSwitchedOff", [](ParticleEmitter&, engine::BoxCollider& hull) { hull.setEnabled(false); }, 1, {0.2f, 5.0f, 0.4f, 6.0f, 7.0f}},
    {"hullMovedOntoLaterBullets", [](ParticleEmitter&, engine::BoxCollider& hull) { hull.transform().setPosition({7, 0, 0}); }, 3, {0.2f, 5.0f, 0.4f}},
    {"emitterCleared", [](ParticleEmitter& e, engine::BoxCollider&) { e.clear(); }, 3, {}},
    {"oneMoreBulletFired", [](ParticleEmitter& e, engine::BoxCollider&) { e.emit(engine::EmitParams{}.at({30, 0, 0}).sized(0.1f)); }, 3, {5.0f, 6.0f, 7.0f, 30.0f}},
    {"bulletsMoved",
     [](ParticleEmitter& e, engine::BoxCollider&) { e.steer(8, [](engine::ParticleMotion& m) { m.position.y += 50.0f; }); },
     3,
     {5.0f, 6.0f, 7.0f}},
};

class CheckSphereHandlerTest : public ParticleUtilityTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(CheckSphereHandlerTest, FollowsWhatADamageHandlerChanges) {
    const HandlerCase& c = GetParam();
    makeRegistry({64}, {1.0f});
    player();
    auto& hull = *box("Hull", Vec3(0.0f), Vec3(2.0f), 8).getComponent<engine::BoxCollider>();
    ParticleEmitter& e = emitter(0);
    auto& check = e.object().addComponent<Stravane::particleCheckSphere>();
    check.layer = engine::LayerMask::of({8});
    frame();
    // Radius 0.4 x 0.5 x 0.5 = 0.1; the hull's faces at -1 and 1.
    for (float x : {0.0f, 0.2f, 5.0f, 0.4f, 6.0f, 7.0f}) place(e, Vec3(x, 0, 0), 0.4f);
    bool done = false;
    // Called for each message, but `done` lets the case act on the first one alone; otherwise the
    // extra-bullet case would fire three bullets. The captured locals live until the test ends,
    // past the frame that uses them.
    probe->then = [&] {
        if (c.then && !done) c.then(e, hull);
        done = true;
    };
    frame();
    EXPECT_EQ(probe->amounts.size(), static_cast<std::size_t>(c.messages));
    // Stops the test on a mismatch, because the loop indexes the particles by the expected count.
    ASSERT_EQ(e.particleCount(), static_cast<int>(c.survivorsX.size()));
    for (std::size_t i = 0; i < c.survivorsX.size(); ++i) {
        EXPECT_NEAR(e.particles()[i].position.x, c.survivorsX[i], 1e-4f) << i;
        // Skips the bullet the handler fired at x = 30, which was not there when the pass began.
        // For the others y shows whether the 50-unit shift of the moving case was kept, which x
        // cannot tell.
        if (e.particles()[i].position.x < 10.0f) {
            EXPECT_NEAR(e.particles()[i].position.y, 0.0f, 1e-4f) << "as they were";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, CheckSphereHandlerTest, ::testing::ValuesIn(kHandlerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No player is created and the emitter is outside the registry, so both lookups fail. Power falls
// back to 1, and the bullet still dies on the hull although its damage has nowhere to go.
TEST_F(ParticleUtilityTest, CheckSphereOnUnregisteredEmitterHitsWithOneAndWithoutTargetStillKills) {
    makeRegistry({8});
    box("Hull", Vec3(0.0f), Vec3(2.0f), 8);
    Object& loose = world().createObject("Loose");
    auto& e = quietEmitter(loose);
    auto& check = loose.addComponent<Stravane::particleCheckSphere>();
    check.layer = engine::LayerMask::of({8});
    frame();
    EXPECT_FLOAT_EQ(check.power, 1.0f);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "not in the ParticleManager"));
    place(e, Vec3(0.0f), 1.0f);
    frame();
    EXPECT_EQ(e.particleCount(), 0);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "no target"));
}

// ---- collision receiver ---------------------------------------------------------------------

class ParticleReceiveTest : public ParticleUtilityTest {
protected:
    // Four bullets of `e` hit the target's box within one frame.
    void volley(ParticleEmitter& e) {
        e.collision = true;
        // At 64 units per second a bullet covers 1 unit per frame of 1/64 s: from z = -1.5 it
        // reaches the box's front face at -0.5 in the first frame. The x values lie inside the
        // box's span of -2 to 2.
        for (float x : {-1.5f, -0.5f, 0.5f, 1.5f}) place(e, Vec3(x, 0, -1.5f), 0.1f, Vec3(0, 0, 64));
        frames(2);
    }
    // Puts the recorder on the box that is hit, since the receiver reports to its own object. Sets
    // `receiver` as well, so fields such as receiveForce can be changed between this call and
    // volley().
    Object& target(bool body) {
        Object& t = box("Target", Vec3(0.0f), Vec3(4, 4, 1), 9);
        probe = &t.addComponent<ParticleDamageProbe>();
        if (body) {
            auto& rb = t.addComponent<engine::RigidBody>();
            // Without gravity the box stays where the bullets are aimed, and its velocity comes
            // from the push.
            rb.useGravity = false;
        }
        receiver = &t.addComponent<Stravane::ReceiveParticle>();
        return t;
    }
    Stravane::ReceiveParticle* receiver = nullptr;
};

TEST_F(ParticleReceiveTest, DamageIsPowerTimesEvents) {
    makeRegistry({64}, {2.5f});
    target(false);
    volley(emitter(0));
    // 4 events x 2.5 arrive as a single message of 10, not as four messages.
    EXPECT_EQ(probe->amounts, (std::vector<float>{10.0f}));
    EXPECT_EQ(receiver->numCollisionEvents, 4);
}

TEST_F(ParticleReceiveTest, UnregisteredEmitterCountsOnePerParticle) {
    makeRegistry({64}, {2.5f});
    target(false);
    Object& loose = world().createObject("Loose");
    volley(quietEmitter(loose));
    // The registry's 2.5 must not be applied to an emitter it does not hold: 4 events x 1 = 4.
    EXPECT_EQ(probe->amounts, (std::vector<float>{4.0f}));
}

TEST_F(ParticleReceiveTest, ForcePushesTheBodyByPowerTimesSummedVelocities) {
    makeRegistry({64}, {2.5f});
    Object& t = target(true);
    receiver->receiveForce = true;
    volley(emitter(0));
    // 4 bullets x 64 along z = 256. Power is not part of this field; it enters when the body is
    // pushed.
    expectNear(receiver->force, Vec3(0, 0, 256), "summed event velocities");
    auto* rb = t.getComponent<engine::RigidBody>();
    // A physics step need not fall in the same frame as the hits, so this waits up to 8 frames for
    // the push to show. Stopping at the first non-zero velocity fits the expected value, which
    // covers a single step.
    for (int i = 0; i < 8 && rb->velocity.z == 0.0f; ++i) frame();
    // 2.5 x 256 for one physics step on a unit mass.
    EXPECT_NEAR(rb->velocity.z, 2.5f * 256.0f * world().clock().fixedDeltaTime(), 1e-2f);
}

TEST_F(ParticleReceiveTest, ForceWithoutBodyWarnsInsteadOfFailing) {
    makeRegistry({64}, {1.0f});
    target(false);
    // The box has no rigid body, so the force part can only warn; the damage of 4 x 1 has to
    // arrive regardless.
    receiver->receiveForce = true;
    volley(emitter(0));
    EXPECT_EQ(probe->amounts, (std::vector<float>{4.0f}));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "no rigid body"));
}

// ---- pasters --------------------------------------------------------------------------------

TEST_F(ParticleUtilityTest, PasterPinsOneParticlePerTrackedObject) {
    Object& host = world().createObject("Paster");
    auto& e = quietEmitter(host);
    // Gives new particles a speed of their own, so they would drift off unless the paster holds
    // them in place.
    e.startSpeed = 3.0f;
    auto& paster = host.addComponent<Stravane::particlePaster>();
    std::vector<Object*> props = trackedProps(paster, {Vec3(0, 1, 0), Vec3(2, 1, 0), Vec3(4, 1, 0)});
    paster.Add(&props[0]->transform());
    EXPECT_EQ(paster.others.size(), 3u) << "an object is tracked once";
    // One particle is live already, so the pass has to add two for the three objects, not three.
    e.emit(1);
    frame();
    ASSERT_EQ(e.particleCount(), 3) << "the two missing particles are emitted in the same pass";
    for (int i = 0; i < 3; ++i) expectNear(e.particles()[i].position, props[i]->transform().position(), "pinned");

    props[1]->transform().setPosition(Vec3(5, 5, 5));
    frame();
    expectNear(e.particles()[1].position, Vec3(5, 5, 5), "follows its object");

    // The second call finds nothing and must change nothing. `others` and `go` have to shrink
    // together, from 3 to 2.
    paster.Remove(&props[0]->transform());
    paster.Remove(&props[0]->transform());
    EXPECT_EQ(paster.others.size(), 2u);
    EXPECT_EQ(paster.go.size(), 2u);

    // Props 1 and 2 are still tracked here; destroying prop 2 without calling Remove must leave
    // one entry.
    world().destroy(*props[2]);
    frame();
    frame();
    EXPECT_EQ(paster.others.size(), 1u) << "a destroyed object is dropped";
}

// Each tracked object keeps its own particle: when one leaves, its marker goes and the others
// keep theirs, where they are, instead of moving up one place.
TEST_F(ParticleUtilityTest, PasterKeepsEachMarkerWhenAnotherObjectLeaves) {
    Object& host = world().createObject("Paster");
    auto& e = quietEmitter(host);
    auto& paster = host.addComponent<Stravane::particlePaster>();
    std::vector<Object*> props = trackedProps(paster, {Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(4, 0, 0)});
    frame();
    ASSERT_EQ(e.particleCount(), 3);
    // Markers are followed by id because an index can come to mean another particle once one of
    // them goes.
    const std::uint32_t kept1 = e.particles()[1].id;
    const std::uint32_t kept2 = e.particles()[2].id;

    paster.Remove(&props[0]->transform());
    frame();
    ASSERT_EQ(e.particleCount(), 2) << "the removed object's marker is gone, no new one is made";
    for (const Particle& q : e.particles()) {
        if (q.id == kept1) expectNear(q.position, Vec3(2, 0, 0), "prop 1 keeps its marker");
        else if (q.id == kept2) expectNear(q.position, Vec3(4, 0, 0), "prop 2 keeps its marker");
        else ADD_FAILURE() << "a marker that belongs to no object";
    }

    // A marker that ran out is replaced for its own object only.
    std::vector<Particle> all(e.particles());
    // The end of life is forced on a copy of the list, which setParticles writes back. Prop 1
    // moves before the next pass, so its replacement at x = 7 cannot be mistaken for the old
    // marker at x = 2.
    for (Particle& q : all)
        if (q.id == kept1) q.remainingLifetime = 0.0f;
    e.setParticles(all, static_cast<int>(all.size()));
    props[1]->transform().setPosition(Vec3(7, 0, 0));
    frame();
    ASSERT_EQ(e.particleCount(), 2);
    int onProp1 = 0;
    for (const Particle& q : e.particles()) {
        if (q.id == kept2) expectNear(q.position, Vec3(4, 0, 0), "prop 2 untouched");
        else if (glm::length(q.position - Vec3(7, 0, 0)) < 1e-4f) ++onProp1;
    }
    EXPECT_EQ(onProp1, 1);
}

TEST_F(ParticleUtilityTest, PasterMakesItsOwnEmitterAndAutoRemovesInactiveNeighbours) {
    Object& host = world().createObject("Paster");
    auto& paster = host.addComponent<Stravane::particlePaster>();
    paster.autoRemove = true;
    std::vector<Object*> props = trackedProps(paster, std::vector<Vec3>(4, Vec3(0.0f)));
    frame();
    // The host was given no emitter, so this one is the paster's own making. It is checked first
    // because the next lines read through it.
    ASSERT_TRUE(paster.particle);
    EXPECT_EQ(host.getComponent<ParticleEmitter>(), paster.particle.get());
    EXPECT_EQ(paster.particle->particleCount(), 4);
    // Two neighbours go inactive together: a forward walk that erases entry 1 and then steps on to
    // index 2 would skip the second one. Both must be gone after a single pass, leaving props 0
    // and 3 in order.
    props[1]->setActive(false);
    props[2]->setActive(false);
    frame();
    ASSERT_EQ(paster.others.size(), 2u);
    EXPECT_EQ(paster.others[0].get(), &props[0]->transform());
    EXPECT_EQ(paster.others[1].get(), &props[3]->transform());
}

TEST_F(ParticleUtilityTest, PasterWithMoreObjectsThanCapacityPinsWhatFits) {
    Object& host = world().createObject("Paster");
    quietEmitter(host, 2);
    auto& paster = host.addComponent<Stravane::particlePaster>();
    frame();
    for (int i = 0; i < 3; ++i) paster.Add(&world().createObject("Prop").transform());
    frame();
    // The emitter has room for 2 particles, so the third object stays tracked without a marker.
    EXPECT_EQ(paster.others.size(), 3u);
    EXPECT_EQ(paster.particle->particleCount(), 2);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "more tracked objects"));
}

TEST_F(ParticleUtilityTest, TimedPasterCountsDownAndDropsAtPointTwo) {
    // The names bind by position to TimedPaster's members. Those are references, so changes made
    // through them reach the real objects.
    auto [e, paster, a, b] = timedPaster(3.0f);
    e.startSize = 0.7f;
    paster.Add(&a.transform());
    // Checked without a frame in between: Add emits the marker itself instead of leaving it to the
    // next pass.
    ASSERT_EQ(e.particleCount(), 1);
    EXPECT_FLOAT_EQ(e.particles()[0].startSize, 0.7f);
    EXPECT_EQ(e.particles()[0].velocity, Vec3(0.0f));
    expectNear(e.particles()[0].position, Vec3(1, 0, 0), "at the object");
    frames(32); // 0.5 s
    paster.Add(&b.transform());
    ASSERT_EQ(paster.lifeTime.size(), 2u);
    EXPECT_NEAR(paster.lifeTime[0], 2.5f, 1e-4f);
    EXPECT_FLOAT_EQ(paster.lifeTime[1], 3.0f);
    EXPECT_NEAR(e.particles()[0].remainingLifetime, 2.5f, 1e-4f) << "the particle carries the countdown";

    // A's countdown reaches 0.2 s or less after 2.8 s: 180 frames of 1/64 s from its Add.
    int dropFrame = 32;
    // The bound of 400 ends the loop if A is never dropped. After 179 frames about 0.203 s are
    // left, still above the limit; after 180 it is 0.1875 s, so the entry goes then.
    while (paster.others.size() == 2u && dropFrame < 400) {
        frame();
        ++dropFrame;
    }
    EXPECT_EQ(dropFrame, 180);
    ASSERT_EQ(paster.others.size(), 1u);
    EXPECT_EQ(paster.others[0].get(), &b.transform());
    // B now sits at index 0, so its time must have moved up with it: 148 frames after its Add, 3 -
    // 2.3125 = 0.6875 s.
    EXPECT_NEAR(paster.lifeTime[0], 3.0f - (180 - 32) / 64.0f, 1e-3f) << "B keeps its own countdown";

    paster.Remove(&b.transform());
    EXPECT_TRUE(paster.others.empty());
    EXPECT_TRUE(paster.lifeTime.empty());
}

// When the oldest entry expires, the next one keeps its own marker: no marker is left where
// no object is.
TEST_F(ParticleUtilityTest, TimedPasterLeavesNoMarkerBehindWhenAnEntryExpires) {
    auto [e, paster, a, b] = timedPaster(1.0f);
    paster.Add(&a.transform());
    frames(32);
    paster.Add(&b.transform());
    while (paster.others.size() == 2u) frame();
    // Moving B sets its marker apart from a leftover at either starting place.
    b.transform().setPosition(Vec3(0, 5, 0));
    // A is dropped 52 frames after its Add with 0.1875 s left, which is 12 frames. Waiting 16
    // outlasts its particle, while B still has 0.4375 s and stays tracked.
    frames(16); // A's particle (0.2 s or less left) runs out
    ASSERT_EQ(e.particleCount(), 1);
    expectNear(e.particles()[0].position, Vec3(0, 5, 0), "the one marker left is B's, on B");
}

// ---- plane marker ---------------------------------------------------------------------------

TEST_F(ParticleUtilityTest, PlaneMarkerShowsWhereBulletsCrossThePlane) {
    makeRegistry({8, 8});
    player(Vec3(0, 0, 0)); // plane through the origin facing world forward
    Object& markers = world().createObject("Markers");
    auto& hit = quietEmitter(markers);
    Object& host = world().createObject("Marker");
    auto& marker = host.addComponent<Stravane::particlePlaneRaycast>();
    // Selects the second registered emitter, the one the bullets below are fired from.
    marker.number = 1;
    marker.hitParticle = &hit;
    frame();
    ASSERT_EQ(marker.particle.get(), &emitter(1));

    ParticleEmitter& bullets = emitter(1);
    place(bullets, Vec3(1, 2, 5), 0.4f, Vec3(0, 0, -3)); // at the plane: marker
    place(bullets, Vec3(0, 0, 5), 0.4f, Vec3(0, 0, 3));  // away: none
    place(bullets, Vec3(0, 0, 5), 0.4f, Vec3(3, 0, 0));  // parallel: none
    place(bullets, Vec3(0, 0, 5), 0.4f, Vec3(0.0f));     // at rest: none
    // Its path meets z = 0 after 1 s, at (0, 4, 0). A bullet may come from either side of the
    // plane, as long as it moves towards it. Advancing by a frame before the pass does not change
    // the crossing point, since the bullet stays on the same line.
    place(bullets, Vec3(0, 0, -4), 0.9f, Vec3(0, 4, 4)); // behind, flying in at 45 degrees
    frame();
    ASSERT_EQ(hit.particleCount(), 2);
    expectNear(hit.particles()[0].position, Vec3(1, 2, 0), "straight on");
    EXPECT_FLOAT_EQ(hit.particles()[0].startSize, 0.4f);
    EXPECT_FLOAT_EQ(hit.particles()[0].startLifetime, 1.0f);
    EXPECT_EQ(hit.particles()[0].velocity, Vec3(0.0f));
    expectNear(hit.particles()[1].position, Vec3(0, 4, 0), "at 45 degrees");
    EXPECT_FLOAT_EQ(hit.particles()[1].startSize, 0.9f);
    // Both bullets are still on their way, so markers that piled up would now number 4.
    frame();
    EXPECT_EQ(hit.particleCount(), 2) << "markers follow the bullets, one per bullet";

    bullets.clear();
    frame();
    EXPECT_EQ(hit.particleCount(), 0) << "no bullets: last frame's markers go";
}

TEST_F(ParticleUtilityTest, PlaneMarkerWithoutPlaneObjectMakesNoMarkers) {
    makeRegistry({8});
    Object& markers = world().createObject("Markers");
    auto& hit = quietEmitter(markers);
    auto& marker = world().createObject("Marker").addComponent<Stravane::particlePlaneRaycast>();
    marker.hitParticle = &hit;
    frame();
    // Aimed so that a plane through the origin would get a marker; here there is no player to
    // define one.
    place(emitter(0), Vec3(0, 0, 5), 1.0f, Vec3(0, 0, -1));
    frame();
    EXPECT_EQ(hit.particleCount(), 0);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "no plane object"));
}

// ---- billboard and flattening ---------------------------------------------------------------

TEST_F(ParticleUtilityTest, BillboardAnglesAgainstTheCameraUp) {
    Object& cam = world().createObject("Cam");
    cam.transform().setRotation(engine::euler(90, 0, 0)); // looking down: up is world forward
    // The angles in the table hold only if the camera's up really is +z, so a failure here ends
    // the test.
    ASSERT_NEAR(cam.transform().up().z, 1.0f, 1e-5f);
    Object& host = world().createObject("Bullets");
    auto& e = quietEmitter(host);
    auto& bill = host.addComponent<Stravane::particleBillboardRotation>();
    bill.cam = &cam.transform();
    struct Case {
        Vec3 velocity;
        float degrees;
    };
    // The angle is measured from the camera's up, here +z, towards +x: (3, 0, 0) gives 90, (-3, 0,
    // 0) gives -90 and (1, 0, 1) gives 45. A particle at rest has no direction and gets 0.
    const Case cases[] = {{Vec3(0.0f), 0.0f}, {Vec3(3, 0, 0), 90.0f}, {Vec3(-3, 0, 0), -90.0f}, {Vec3(0, 0, 2), 0.0f}, {Vec3(0, 0, -2), 180.0f}, {Vec3(1, 0, 1), 45.0f}};
    for (const Case& c : cases) place(e, Vec3(0.0f), 1.0f, c.velocity);
    frame();
    ASSERT_EQ(e.particleCount(), 6);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(e.particles()[i].rotation, cases[i].degrees, 1e-3f) << "case " << i;
}

TEST_F(ParticleUtilityTest, FlattenMovesParticlesAlongTheirViewRayToTheDepth) {
    Object& camObject = world().createObject("Cam");
    camObject.transform().setPosition(Vec3(0, 1, -2));
    auto& cam = camObject.addComponent<engine::Camera>();
    Object& host = world().createObject("Bullets");
    auto& e = quietEmitter(host);
    auto& flat = host.addComponent<Stravane::particleLimit2D>();
    flat.cam = &cam;
    frame();
    // The offset from the camera is (4, 2, 40). Scaled by 15 / 40 = 0.375 it becomes (1.5, 0.75,
    // 15), which puts the particle at (1.5, 1.75, 13).
    place(e, Vec3(4, 3, 38), 1.0f);                 // 40 in front of the camera
    // At depth 0 no scale can bring the particle to depth 15, as it would be 15 / 0.
    place(e, Vec3(0, 1, -2) + Vec3(1, 0, 0), 1.0f); // on the camera plane: left alone
    frame();
    expectNear(e.particles()[0].position, Vec3(0, 1, -2) + Vec3(4, 2, 40) * (15.0f / 40.0f), "on the view ray");
    expectNear(e.particles()[1].position, Vec3(1, 1, -2), "camera plane");
    // The particle is at depth 15 already, so the scale is 15 / 15 = 1 and repeated passes must
    // not make it creep.
    frame();
    expectNear(e.particles()[0].position, Vec3(0, 1, -2) + Vec3(4, 2, 40) * (15.0f / 40.0f), "stays");
}

} // namespace
} // namespace particletest
