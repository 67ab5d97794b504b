/*
 * Checks the operations that rewrite the velocities of live particles, or retire them. Each case
 * in the table seeds an emitter, applies one operation and compares velocities, first through the
 * form that takes an emitter index and then through the one that takes an emitter pointer and a
 * caller's buffer. Both must give the same result and leave positions alone. The edge tests cover
 * killing, repeated turns, opposite directions, short buffers and bad emitters. No frame runs
 * between seeding and checking, so only the operation can change a particle.
 */
#include <cmath>
#include <functional>
#include <ostream>

#include "engine/log/Log.h"
#include "tests/game/Stravane/ParticleFixture.h"

namespace particletest {
namespace {

using Buffer = ParticleManager::Buffer;

struct Item {
    Vec3 position;
    Vec3 velocity;
};

struct SteerCase {
    const char* name;
    std::vector<Item> before;
    // The index and direct members must apply the same operation with the same arguments, since
    // one list of expected velocities serves both.
    std::function<void(ParticleManager&)> index;
    std::function<void(ParticleManager&, ParticleEmitter*, Buffer&)> direct;
    // Needs one entry per item in before, in the same order; check uses a single index for both
    // lists.
    std::vector<Vec3> velocities; // expected afterwards
};

// RotateAboutUp passes no axis and relies on the default, while RotateBackwards passes this one
// explicitly.
const Vec3 kUp(0, 1, 0);

const SteerCase kCases[] = {
    {"AddSpeed",
     {{Vec3(0.0f), Vec3(3, 0, 4)}, {Vec3(1.0f), Vec3(0.0f)}, {Vec3(2.0f), Vec3(0, -2, 0)}},
     [](ParticleManager& m) { m.Vector_AddSpeed(0, 5.0f); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_AddSpeed(e, 5.0f, b); },
     {Vec3(6, 0, 8), Vec3(0.0f), Vec3(0, -7, 0)}},
    {"AddSpeedNegativeReverses",
     {{Vec3(0.0f), Vec3(0, 0, 2)}},
     [](ParticleManager& m) { m.Vector_AddSpeed(0, -5.0f); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_AddSpeed(e, -5.0f, b); },
     {Vec3(0, 0, -3)}},
    {"ExplosionForce",
     {{Vec3(2, 0, 0), Vec3(0.0f)}, {Vec3(-2, 0, 0), Vec3(0, 1, 0)}, {Vec3(0.0f), Vec3(1, 1, 1)}},
     [](ParticleManager& m) { m.Vector_ExplosionForce(0, Vec3(0.0f), 3.0f); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_ExplosionForce(e, b, Vec3(0.0f), 3.0f); },
     {Vec3(3, 0, 0), Vec3(-3, 1, 0), Vec3(1, 1, 1)}},
    {"RotateAboutUp",
     {{Vec3(0.0f), Vec3(0, 0, 5)}, {Vec3(0.0f), Vec3(5, 0, 0)}},
     [](ParticleManager& m) { m.Vector_Rotate(0, 90.0f); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_Rotate(e, 90.0f, b); },
     {Vec3(5, 0, 0), Vec3(0, 0, -5)}},
    {"RotateBackwards",
     {{Vec3(0.0f), Vec3(0, 0, 5)}},
     [](ParticleManager& m) { m.Vector_Rotate(0, -90.0f, kUp); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_Rotate(e, -90.0f, kUp, b); },
     {Vec3(-5, 0, 0)}},
    {"RotateAboutZeroAxisKeepsVelocity",
     {{Vec3(0.0f), Vec3(0, 0, 5)}},
     [](ParticleManager& m) { m.Vector_Rotate(0, 90.0f, Vec3(0.0f)); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_Rotate(e, 90.0f, Vec3(0.0f), b); },
     {Vec3(0, 0, 5)}},
    {"AddVelocity",
     {{Vec3(0.0f), Vec3(1, 2, 3)}, {Vec3(0.0f), Vec3(0.0f)}},
     [](ParticleManager& m) { m.Vector_AddVelocity(0, Vec3(1, 0, -1)); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_AddVelocity(e, Vec3(1, 0, -1), b); },
     {Vec3(2, 2, 2), Vec3(1, 0, -1)}},
    {"SetVelocity",
     {{Vec3(0.0f), Vec3(1, 2, 3)}, {Vec3(4.0f), Vec3(9, 9, 9)}},
     [](ParticleManager& m) { m.Vector_SetVelocity(0, Vec3(0, 7, 0)); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_SetVelocity(e, Vec3(0, 7, 0), b); },
     {Vec3(0, 7, 0), Vec3(0, 7, 0)}},
    {"LookPosition",
     {{Vec3(0, 0, 0), Vec3(50, 0, 0)}, {Vec3(10, 3, 0), Vec3(0.0f)}, {Vec3(10, 0, 0), Vec3(1, 0, 0)}, {Vec3(0, 5, 0), Vec3(0.0f)}},
     [](ParticleManager& m) { m.Vector_LookPosition(0, Vec3(10, 0, 0)); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_LookPosition(e, Vec3(10, 0, 0), b); },
     // Unit speed towards the point; on the point itself, world forward.
     {Vec3(1, 0, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), glm::normalize(Vec3(10, -5, 0))}},
    {"RotateTowardsBounded",
     {{Vec3(0.0f), Vec3(10, 0, 0)}, {Vec3(0.0f), Vec3(0.0f)}, {Vec3(0, 0, 50), Vec3(0, 0, 3)}},
     [](ParticleManager& m) { m.Vector_RotateTowards(0, 0.1f, Vec3(0, 0, 50)); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_RotateTowards(e, 0.1f, Vec3(0, 0, 50), b); },
     {Vec3(10 * std::cos(0.1f), 0, 10 * std::sin(0.1f)), Vec3(0.0f), Vec3(0, 0, 3)}},
    {"RotateTowardsLandsOnTarget",
     {{Vec3(0.0f), Vec3(10, 0, 0)}},
     [](ParticleManager& m) { m.Vector_RotateTowards(0, 2.0f, Vec3(0, 0, 50)); },
     [](ParticleManager& m, ParticleEmitter* e, Buffer& b) { m.Vector_RotateTowards(e, 2.0f, Vec3(0, 0, 50), b); },
     {Vec3(0, 0, 10)}},
};

void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }

class ParticleSteeringTest : public RegistryTest, public ::testing::WithParamInterface<SteerCase> {
protected:
    // Clears first so that the second form starts from the same particles in the same order, not
    // from those the first form has steered.
    void fill(ParticleEmitter& e, const std::vector<Item>& items) {
        e.clear();
        for (const Item& it : items) seed(e, {{it.position, it.velocity}});
    }
    void check(ParticleEmitter& e, const SteerCase& c, const char* form) {
        // On a mismatch this leaves only check, not the calling test, but it does keep the loop
        // from indexing missing particles.
        ASSERT_EQ(e.particleCount(), static_cast<int>(c.velocities.size())) << c.name << " " << form;
        for (std::size_t i = 0; i < c.velocities.size(); ++i) {
            expectNear(e.particles()[i].velocity, c.velocities[i], std::string(c.name) + " " + form + " " + std::to_string(i));
            expectNear(e.particles()[i].position, c.before[i].position, "positions stay");
        }
    }
};

TEST_P(ParticleSteeringTest, IndexAndDirectFormsAgree) {
    const SteerCase& c = GetParam();
    ParticleManager& m = makeRegistry({16});
    ParticleEmitter& e = emitter(0);
    fill(e, c.before);
    c.index(m);
    check(e, c, "index");
    // length is how many particles the last operation handled, and par below is the emitter it
    // worked on.
    EXPECT_EQ(m.length, static_cast<int>(c.before.size()));
    EXPECT_EQ(m.par.get(), &e);

    fill(e, c.before);
    // Sized to the emitter's capacity so that every live particle fits; a shorter buffer limits
    // how many are steered.
    Buffer own(static_cast<std::size_t>(e.capacity));
    c.direct(m, &e, own);
    check(e, c, "direct");
}

INSTANTIATE_TEST_SUITE_P(Operations, ParticleSteeringTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ParticleSteeringEdgeTest : public RegistryTest {};

TEST_F(ParticleSteeringEdgeTest, KillRetiresEveryLiveParticle) {
    ParticleManager& m = makeRegistry({300, 8});
    m.Emit(0, 300);
    ASSERT_EQ(emitter(0).particleCount(), 300);
    m.KillParticle(0);
    EXPECT_EQ(emitter(0).particleCount(), 0);
    // The count read before the kill, not the number left alive. The empty emitter below must
    // bring it to 0 instead of leaving the old 300.
    EXPECT_EQ(m.length, 300);
    m.KillParticle(1);
    EXPECT_EQ(m.length, 0);

    Buffer own(8);
    m.Emit(1, 3);
    m.KillParticle(&emitter(1), own);
    EXPECT_EQ(emitter(1).particleCount(), 0);
}

// The second call has to start from the velocity the first one wrote back. If both worked from the
// original velocity, the turn would end at 0.02 radians instead of 0.04.
TEST_F(ParticleSteeringEdgeTest, TwoTurnsInOneFrameCompose) {
    ParticleManager& m = makeRegistry({8});
    seed(emitter(0), {{Vec3(0.0f), Vec3(10, 0, 0)}});
    m.Vector_RotateTowards(0, 0.02f, Vec3(0, 0, 100));
    m.Vector_RotateTowards(0, 0.02f, Vec3(0, 0, 100));
    expectNear(emitter(0).particles()[0].velocity, Vec3(10 * std::cos(0.04f), 0, 10 * std::sin(0.04f)), "0.04 rad");
}

// Velocity and target are exactly opposite, so their cross product is zero and gives no turning
// axis. Any plane is accepted: the test asks only for speed 10 and a turn of 0.1 radians. The
// angle has a looser tolerance because acos magnifies rounding errors when its argument is close
// to 1.
TEST_F(ParticleSteeringEdgeTest, RotateTowardsAwayFromThePointStaysFinite) {
    ParticleManager& m = makeRegistry({8});
    seed(emitter(0), {{Vec3(0.0f), Vec3(0, 0, -10)}});
    m.Vector_RotateTowards(0, 0.1f, Vec3(0, 0, 100));
    const Vec3 v = emitter(0).particles()[0].velocity;
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_NEAR(glm::length(v), 10.0f, 1e-4f);
    EXPECT_NEAR(std::acos(glm::dot(glm::normalize(v), Vec3(0, 0, -1))), 0.1f, 1e-3f);
}

// Three live particles meet a buffer of two. The first two are steered, and writing them back must
// neither drop the third nor change it.
TEST_F(ParticleSteeringEdgeTest, ShortCallerBufferLeavesTheRestAlone) {
    ParticleManager& m = makeRegistry({8});
    seed(emitter(0), {{Vec3(0.0f), Vec3(1, 0, 0)}, {Vec3(0.0f), Vec3(1, 0, 0)}, {Vec3(0.0f), Vec3(1, 0, 0)}});
    Buffer small(2);
    m.Vector_SetVelocity(&emitter(0), Vec3(0, 0, 9), small);
    ASSERT_EQ(emitter(0).particleCount(), 3);
    EXPECT_EQ(m.length, 2);
    EXPECT_EQ(emitter(0).particles()[1].velocity, Vec3(0, 0, 9));
    EXPECT_EQ(emitter(0).particles()[2].velocity, Vec3(1, 0, 0));
}

TEST_F(ParticleSteeringEdgeTest, BadNumberOrMissingEmitterChangesNothing) {
    ParticleManager& m = makeRegistry({8});
    seed(emitter(0), {{Vec3(0.0f), Vec3(1, 0, 0)}});
    Buffer own(8);
    // The registry has one emitter, so 1 is just past the end, and -3 covers negative numbers.
    m.Vector_SetVelocity(1, Vec3(5.0f));
    m.Vector_SetVelocity(-3, Vec3(5.0f));
    m.Vector_SetVelocity(nullptr, Vec3(5.0f), own);
    m.Vector_ExplosionForce(nullptr, own, Vec3(0.0f), 3.0f);
    EXPECT_EQ(emitter(0).particles()[0].velocity, Vec3(1, 0, 0));
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Vector_SetVelocity"));
}

} // namespace
} // namespace particletest
