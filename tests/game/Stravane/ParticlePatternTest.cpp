/*
 * Fires shots from a particle manager and compares the resulting bullets with values worked out
 * separately here. A table pairs shot types with functions that build the expected bullets in the
 * origin's local frame, and the parameterised test sends them through ShotSelector and turns the
 * expectation by the pose before comparing. The second fixture mostly calls the Emit forms
 * directly, for forwards of length 2, counts that would divide by zero, a full emitter and state
 * left between calls. Bullets are matched by index, so emission order is checked too, and no frame
 * runs between firing and reading.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

#include "tests/game/Stravane/ParticleFixture.h"

namespace particletest {
namespace {

using engine::Quat;
using Stravane::ShotParameter;
using Stravane::shotType;

constexpr float kDeg = 3.14159265f / 180.0f;

// One expected bullet, in the origin's local frame (offset from the origin and velocity).
struct Bullet {
    Vec3 offset;
    Vec3 velocity;
    float size;
    float lifetime; // < 0: the emitter's own start lifetime
};

struct PatternCase {
    const char* name;
    shotType type;
    // May be null, which keeps the default ShotParameter; the test must check before calling, as
    // an empty std::function throws.
    std::function<void(ShotParameter&)> tune;
    // Must list bullets in the order the family emits them, because the test compares entry i with
    // particle i.
    std::function<std::vector<Bullet>()> expected;
};

// Spaces the directions evenly round the local XZ plane, starting at +X and turning towards +Z:
// with 5 rows the step is 72 degrees, so bullet 1 points along about (0.31, 0, 0.95). With onRing
// the direction sets the place and the bullets all fly along +Z; otherwise they start at the
// origin and fly outwards, and radius is ignored. Zero rows give an empty list without reaching
// the division.
std::vector<Bullet> ray(int rows, float radius, float speed, bool onRing) {
    std::vector<Bullet> out;
    for (int i = 0; i < rows; ++i) {
        const float a = static_cast<float>(i) * 2.0f * 3.1415927f / static_cast<float>(rows);
        const Vec3 d(std::cos(a), 0.0f, std::sin(a));
        out.push_back(onRing ? Bullet{d * radius, Vec3(0, 0, speed), 0.5f, 1.0f}
                             : Bullet{Vec3(0.0f), d * speed, 0.5f, 1.0f});
    }
    return out;
}

// The expectations assume the default parameters, so changing a default in ShotParameter changes
// what these rows should say. Most speeds come from 30 x (1 + 0.1k) with k counted from 1, which
// is why a single column flies at 33 and not 30.
const PatternCase kCases[] = {
    {"OneShot", shotType::OneShot, nullptr,
     [] { return std::vector<Bullet>{{Vec3(0.0f), Vec3(0, 0, 30), 0.5f, -1.0f}}; }},
    {"cycle", shotType::cycle, nullptr, [] { return ray(5, 0.0f, 33.0f, false); }},
    {"cycleThreeCols", shotType::cycle, [](ShotParameter& p) { p.cols = 3; },
     [] {
         std::vector<Bullet> out;
         // Directions form the outer loop and speeds the inner one, so bullets 0 to 2 share a
         // direction at 33, 36 and 39. Swapping the loops would yield the same bullets in an order
         // that the comparison by index rejects.
         for (const Bullet& b : ray(5, 0.0f, 1.0f, false))
             for (float s : {33.0f, 36.0f, 39.0f}) out.push_back({b.offset, b.velocity * s, 0.5f, 1.0f});
         return out;
     }},
    {"squareShot", shotType::squareShot, nullptr,
     [] {
         std::vector<Bullet> out;
         // Five rows give a half side of 2, and only the outline of the 5 x 5 grid fires: 16
         // bullets. Each grid step is worth 30 / 2 = 15, so a corner flies at (30, 0, 30) and the
         // middle of a side at 30. The unequal speeds keep the outline square as it grows.
         for (int i = -2; i <= 2; ++i)
             for (int j = -2; j <= 2; ++j)
                 if (i == -2 || i == 2 || j == -2 || j == 2)
                     out.push_back({Vec3(0.0f), Vec3(i * 15.0f, 0, j * 15.0f), 0.5f, 1.0f});
         return out;
     }},
    {"triangleShot", shotType::triangleShot, nullptr,
     [] {
         std::vector<Bullet> out;
         // Five rows make 2 x 5 + 1 = 11 bullets. Each step moves 30 / 5 = 6 sideways and 12 back,
         // so the apex is at z = 0.5 and the ends are at x = -30 and 30, z = -59.5. All fly at the
         // same velocity, so the chevron keeps its shape.
         for (int i = -5; i <= 5; ++i)
             out.push_back({Vec3(6.0f * i, 0, 0.5f - 12.0f * std::abs(i)), Vec3(0, 0, 30), 0.5f, 1.0f});
         return out;
     }},
    {"triangleSpread", shotType::triangleSpread, nullptr,
     [] {
         // forward x 33 plus the chevron (forward x 5 + c_i / 5) x 33: the same rule as the
         // direct forms, so the default spread flies at about 200, not 5,445.
         std::vector<Bullet> out;
         for (int i = -5; i <= 5; ++i)
             out.push_back({Vec3(0.0f), Vec3(33.0f * i / 5.0f, 0, 33.0f + 33.0f * (5.0f - 2.0f * std::abs(i) / 5.0f)), 0.5f, 1.0f});
         return out;
     }},
    {"ringShot", shotType::ringShot, nullptr, [] { return ray(5, 30.0f, 33.0f, true); }},
    {"ringShotGrowing", shotType::ringShot,
     [](ShotParameter& p) {
         p.sizeRate = 0.5f;
         p.cols = 3;
     },
     [] {
         std::vector<Bullet> out;
         // The radius compounds from column to column instead of growing from the base each time:
         // 30 x 1.5 = 45, 45 x 2 = 90, 90 x 2.5 = 225. The size rate acts on the radius here, and
         // the bullets stay at size 0.5. A unit ring is scaled so that the three columns share
         // their directions.
         for (const Bullet& b : ray(5, 1.0f, 0.0f, true)) {
             out.push_back({b.offset * 45.0f, Vec3(0, 0, 33), 0.5f, 1.0f});
             out.push_back({b.offset * 90.0f, Vec3(0, 0, 36), 0.5f, 1.0f});
             out.push_back({b.offset * 225.0f, Vec3(0, 0, 39), 0.5f, 1.0f});
         }
         return out;
     }},
    {"multiSpeed", shotType::multiSpeed, [](ShotParameter& p) { p.sizeRate = 1.0f; },
     [] {
         std::vector<Bullet> out;
         // Here the size rate does enlarge the bullets, linearly: with rate 1 the sizes run 1.0,
         // 1.5, 2.0, 2.5, 3.0 while the speeds run from 33 to 45.
         for (int k = 1; k <= 5; ++k)
             out.push_back({Vec3(0.0f), Vec3(0, 0, 30.0f + 3.0f * k), 0.5f + 0.5f * k, 1.0f});
         return out;
     }},
    {"multiWay", shotType::multiWay, nullptr,
     [] {
         std::vector<Bullet> out;
         // A 30 degree fan of five ways has four gaps of 7.5 degrees, centred on 90, which is
         // straight ahead. The minus sign on the cosine puts the first bullet, at 75 degrees, on
         // the -X side.
         for (float a : {75.0f, 82.5f, 90.0f, 97.5f, 105.0f})
             out.push_back({Vec3(0.0f), Vec3(-std::cos(a * kDeg), 0, std::sin(a * kDeg)) * 33.0f, 0.5f, 1.0f});
         return out;
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PatternCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class ParticlePatternTest : public RegistryTest, public ::testing::WithParamInterface<PatternCase> {};

// Each family through the shot selector, from an upright origin and from a turned one.
TEST_P(ParticlePatternTest, SelectorFiresTheFamily) {
    const PatternCase& c = GetParam();
    ParticleManager& m = makeRegistry({512});
    // Differs from the lifetime of 1 that the other families set, so a bullet that inherits the
    // emitter's value can be told from one that overrides it.
    emitter(0).startLifetime = 7.0f;
    ShotParameter param;
    if (c.tune) c.tune(param);
    const std::vector<Bullet> expected = c.expected();

    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    // The third pose tilts on all three axes, so a pattern laid out in world axes, which might
    // pass when upright, fails here.
    const Pose poses[] = {{Vec3(1, 2, 3), Quat(1, 0, 0, 0)}, {Vec3(-4, 0, 2), engine::euler(0, 90, 0)}, {Vec3(0, 5, 0), engine::euler(30, -45, 10)}};
    Object& origin = world().createObject("Origin");
    for (const Pose& pose : poses) {
        // Without this the bullets of the previous pose would stay in the emitter and spoil both
        // the count and the indices.
        m.ClearAllParticle();
        origin.transform().setPositionAndRotation(pose.position, pose.rotation);
        m.ShotSelector(c.type, param, &origin.transform());
        const auto& got = emitter(0).particles();
        // Must be an ASSERT: the loop below indexes expected by the size of got, so a surplus
        // bullet would read past its end.
        ASSERT_EQ(got.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::string what = std::string(c.name) + " bullet " + std::to_string(i);
            // Offsets are turned and then moved by the pose, whereas velocities are only turned.
            expectNear(got[i].position, pose.position + engine::rotate(pose.rotation, expected[i].offset), what);
            expectNear(got[i].velocity, engine::rotate(pose.rotation, expected[i].velocity), what);
            EXPECT_NEAR(got[i].startSize, expected[i].size, 1e-5f) << what;
            EXPECT_NEAR(got[i].startLifetime, expected[i].lifetime < 0 ? 7.0f : expected[i].lifetime, 1e-6f) << what;
        }
    }
}

// The name becomes part of the test's name, so names in the table must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Families, ParticlePatternTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ParticlePatternFormsTest : public RegistryTest {
protected:
    int count() { return emitter(0).particleCount(); }
    const std::vector<Particle>& got() { return emitter(0).particles(); }
};

// The outline of a square with half side R has (2R + 1)^2 - (2R - 1)^2 = 8R bullets, so rows 4 and
// 5 both give R = 2 and 16 bullets, and rows 6 gives 24. Rows -3 truncates to R = -1 and must fire
// nothing.
TEST_F(ParticlePatternFormsTest, SquareHalfSideTruncates) {
    ParticleManager& m = makeRegistry({512});
    engine::Transform& t = m.object().transform();
    struct Case {
        int rows;
        int bullets;
    };
    // R = rows / 2 towards zero; R = 0 would divide 0 by 0 and fires nothing.
    for (Case c : {Case{4, 16}, Case{5, 16}, Case{2, 8}, Case{6, 24}, Case{-3, 0}, Case{1, 0}, Case{0, 0}, Case{-1, 0}}) {
        m.ClearAllParticle();
        m.Emit_SquareShot(0, &t, 30.0f, 0.5f, 1.0f, c.rows);
        EXPECT_EQ(count(), c.bullets) << "rows " << c.rows;
    }
}

// An emitter is named by index or pointer and an origin by transform or vectors, which makes four
// forms that must agree. Bullets run from i = -5 to 5, so index 5 is the middle and index 10 is i
// = 5. The middle flies at 33 + 33 x 5 = 198; at i = 5 the forward part is 33 + 33 x (5 - 2) = 132
// and the sideways part 33 x 5 / 5 = 33.
TEST_F(ParticlePatternFormsTest, SpreadingChevronFliesAlikeInEveryForm) {
    ParticleManager& m = makeRegistry({512});
    engine::Transform& t = m.object().transform();
    m.Emit_TriangleSpread(&emitter(0), &t, 30.0f, 0.1f, 0.5f, 30.0f, 1.0f, 5, 1);
    ASSERT_EQ(count(), 11);
    expectNear(got()[5].velocity, Vec3(0, 0, 198), "middle");
    expectNear(got()[10].velocity, Vec3(33, 0, 132), "i = 5");
    m.ClearAllParticle();
    m.Emit_TriangleSpread(&emitter(0), Vec3(0.0f), Vec3(0, 0, 1), Vec3(0, 1, 0), 30.0f, 0.1f, 0.5f, 30.0f, 1.0f, 5, 1);
    expectNear(got()[10].velocity, Vec3(33, 0, 132), "form 4");
    m.ClearAllParticle();
    m.Emit_TriangleSpread(0, Vec3(0.0f), Vec3(0, 0, 1), Vec3(0, 1, 0), 30.0f, 0.1f, 0.5f, 30.0f, 1.0f, 5, 1);
    expectNear(got()[5].velocity, Vec3(0, 0, 198), "form 2 middle");
    expectNear(got()[10].velocity, Vec3(33, 0, 132), "form 2");
    m.ClearAllParticle();
    m.Emit_TriangleSpread(0, &t, 30.0f, 0.1f, 0.5f, 30.0f, 1.0f, 5, 1);
    expectNear(got()[5].velocity, Vec3(0, 0, 198), "form 1 middle");
    expectNear(got()[10].velocity, Vec3(33, 0, 132), "form 1");
}

// A forward of length 2 scales what the families take from it, not what the turned frame gives.
TEST_F(ParticlePatternFormsTest, VectorFormsScaleByForwardLength) {
    ParticleManager& m = makeRegistry({512});
    const Vec3 at(1, 0, 0), fwd(0, 0, 2), up(0, 1, 0);
    struct Case {
        const char* name;
        std::function<void()> fire;
        std::size_t index;
        Vec3 position;
        Vec3 velocity;
    };
    // The forward of length 2 doubles the one shot (30 to 60), the speed line (45 to 90 at its
    // fifth bullet), the apex offset (0.5 to 1) and the ring's speed (33 to 66). The ring's
    // radius, the circle, the square and the fan take their directions from the turned frame, so
    // they keep 30, 33, 30 per axis and 33. The lambdas capture by reference and must run while
    // these locals live.
    const Case cases[] = {
        {"one shot", [&] { m.Emit_OneShot(0, at, fwd, 30.0f, 0.5f); }, 0, at, Vec3(0, 0, 60)},
        {"speed line", [&] { m.Emit_MultiSpeed(0, at, fwd, 30.0f, 0.1f, 0.5f, 0.0f, 1.0f, 5); }, 4, at, Vec3(0, 0, 90)},
        {"chevron apex", [&] { m.Emit_TriangleShot(0, at, fwd, up, 30.0f, 0.1f, 0.5f, 30.0f, 1.0f, 5); }, 5,
         at + Vec3(0, 0, 1), Vec3(0, 0, 60)},
        {"ring", [&] { m.Emit_RingShot(0, at, fwd, up, 30.0f, 0.1f, 0.5f, 0.0f, 30.0f, 1.0f, 5, 1); }, 0,
         at + Vec3(30, 0, 0), Vec3(0, 0, 66)},
        {"circle", [&] { m.Emit_CycleShot(0, at, fwd, up, 30.0f, 0.1f, 0.5f, 0.0f, 1.0f, 5, 1); }, 0, at,
         Vec3(33, 0, 0)},
        {"square", [&] { m.Emit_SquareShot(0, at, fwd, up, 30.0f, 0.5f, 1.0f, 4); }, 0, at, Vec3(-30, 0, -30)},
        {"fan", [&] { m.Emit_MultiWay(&emitter(0), at, fwd, up, 30.0f, 0.1f, 0.5f, 9.0f, 30.0f, 1.0f, 5, 1); }, 2,
         at, Vec3(0, 0, 33)},
    };
    for (const Case& c : cases) {
        m.ClearAllParticle();
        c.fire();
        // Stops before the indexing below can run past the end when a form fires too few bullets.
        ASSERT_GT(count(), static_cast<int>(c.index)) << c.name;
        expectNear(got()[c.index].position, c.position, c.name);
        expectNear(got()[c.index].velocity, c.velocity, c.name);
    }
}

TEST_F(ParticlePatternFormsTest, VectorFormsTurnShotTransformButNotItsPosition) {
    ParticleManager& m = makeRegistry({512});
    // A position unlike the one passed to the shot, so that any move would show.
    m.shotTransform->setPosition(Vec3(7, 7, 7));
    // Rows is 0, which separates turning the shared transform from firing: the turn must happen
    // even though no bullet follows.
    m.Emit_CycleShot(0, Vec3(1, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0), 30.0f, 0.1f, 0.5f, 0.0f, 1.0f, 0, 1);
    EXPECT_EQ(count(), 0);
    expectNear(m.shotTransform->forward(), Vec3(1, 0, 0), "turned even with no bullets");
    expectNear(m.shotTransform->position(), Vec3(7, 7, 7), "not moved");
    m.Emit_OneShot(0, Vec3(0.0f), Vec3(0, 0, -1), 30.0f, 0.5f);
    expectNear(m.shotTransform->forward(), Vec3(1, 0, 0), "single shot leaves it alone");
}

// Unlike the vector Emit forms, the selector's vector overload also moves shotTransform to the
// given position. It does so before looking at the type, so an unknown type still leaves the
// transform placed and turned though nothing fires.
TEST_F(ParticlePatternFormsTest, SelectorVectorOverloadAndUnknownType) {
    ParticleManager& m = makeRegistry({512});
    const ShotParameter param;
    m.ShotSelector(static_cast<shotType>(8), param, Vec3(2, 3, 4), Vec3(1, 0, 0), Vec3(0, 1, 0));
    EXPECT_EQ(count(), 0);
    expectNear(m.shotTransform->position(), Vec3(2, 3, 4), "placed");
    expectNear(m.shotTransform->forward(), Vec3(1, 0, 0), "turned");
    m.ShotSelector(static_cast<shotType>(-1), param, &m.object().transform());
    EXPECT_EQ(count(), 0);

    m.ShotSelector(shotType::OneShot, param, Vec3(2, 3, 4), Vec3(0, 0, -1), Vec3(0, 1, 0));
    ASSERT_EQ(count(), 1);
    expectNear(got()[0].position, Vec3(2, 3, 4), "origin");
    expectNear(got()[0].velocity, Vec3(0, 0, -30), "along the given forward");
    // A zero forward gives the unturned frame, so the circle keeps its speeds.
    m.ClearAllParticle();
    m.ShotSelector(shotType::cycle, param, Vec3(0.0f), Vec3(0.0f), Vec3(0, 1, 0));
    ASSERT_EQ(count(), 5);
    EXPECT_NEAR(glm::length(got()[1].velocity), 33.0f, 1e-4f);
}

TEST_F(ParticlePatternFormsTest, DivisorZeroCountsGiveFiniteBullets) {
    ParticleManager& m = makeRegistry({512});
    engine::Transform& t = m.object().transform();
    // Rows 0 would divide the radius by zero when spacing the chevron. One bullet is left (2 x 0 +
    // 1), and it starts on the origin itself, not 0.5 ahead as with five rows.
    m.Emit_TriangleShot(0, &t, 30.0f, 0.1f, 0.5f, 30.0f, 1.0f, 0);
    ASSERT_EQ(count(), 1);
    expectNear(got()[0].position, Vec3(0.0f), "chevron of rows 0 is its apex");
    expectNear(got()[0].velocity, Vec3(0, 0, 30), "chevron of rows 0");
    m.ClearAllParticle();
    // Index forms: no rows, no chevron, nothing fired (not a bullet standing still).
    m.Emit_TriangleSpread(0, &t, 30.0f, 0.1f, 0.5f, 30.0f, 1.0f, 0, 2);
    m.Emit_TriangleSpread(0, Vec3(0.0f), Vec3(0, 0, 1), Vec3(0, 1, 0), 30.0f, 0.1f, 0.5f, 30.0f, 1.0f, 0, 2);
    EXPECT_EQ(count(), 0);
    // Direct forms keep their line of bullets along forward.
    m.Emit_TriangleSpread(&emitter(0), &t, 30.0f, 0.1f, 0.5f, 30.0f, 1.0f, 0, 2);
    ASSERT_EQ(count(), 2);
    for (const Particle& q : got()) {
        EXPECT_TRUE(std::isfinite(q.velocity.z));
        EXPECT_GT(q.velocity.z, 0.0f);
    }
    m.ClearAllParticle();
    // One way has no gaps, so dividing the 40 degree range by ways - 1 would divide by zero. The
    // single way must go straight ahead in both columns, at 33 and 36.
    m.Emit_MultiWay(0, &t, 30.0f, 0.1f, 0.5f, 0.0f, 40.0f, 1.0f, 1, 2);
    ASSERT_EQ(count(), 2);
    expectNear(got()[0].velocity, Vec3(0, 0, 33), "one way flies forward");
    expectNear(got()[1].velocity, Vec3(0, 0, 36), "one way flies forward");
    m.ClearAllParticle();
    // Four calls share one check: the count can stay 0 only if zero or negative rows or columns
    // fire nothing in each of them.
    m.Emit_MultiWay(0, &t, 30.0f, 0.1f, 0.5f, 0.0f, 40.0f, 1.0f, 0, 2);
    m.Emit_CycleShot(0, &t, 30.0f, 0.1f, 0.5f, 0.0f, 1.0f, 5, 0);
    m.Emit_RingShot(0, &t, 30.0f, 0.1f, 0.5f, 0.0f, 30.0f, 1.0f, -2, 3);
    m.Emit_MultiSpeed(0, &t, 30.0f, 0.1f, 0.5f, 0.0f, 1.0f, -1);
    EXPECT_EQ(count(), 0);
}

// The counts multiply to 10,000,000,000, which overflows a 32-bit int and would take far too long
// to loop through. Firing has to end once the ten places are full.
TEST_F(ParticlePatternFormsTest, HugeCountsStopAtCapacity) {
    ParticleManager& m = makeRegistry({10});
    m.Emit_CycleShot(0, &m.object().transform(), 30.0f, 0.1f, 0.5f, 0.0f, 1.0f, 100000, 100000);
    EXPECT_EQ(count(), 10);
}

TEST_F(ParticlePatternFormsTest, OverridesDoNotLeakIntoTheNextCall) {
    ParticleManager& m = makeRegistry({64});
    engine::Transform& t = m.object().transform();
    // Fires exactly one bullet, with its own lifetime of 2.5, so the single shot that follows is
    // at index 1.
    m.Emit_MultiSpeed(0, &t, 30.0f, 0.1f, 0.5f, 0.0f, 2.5f, 1);
    m.Emit_OneShot(0, &t, 10.0f, 0.25f);
    ASSERT_EQ(count(), 2);
    EXPECT_FLOAT_EQ(got()[1].startLifetime, emitter(0).startLifetime) << "single shot keeps the emitter's lifetime";
    EXPECT_FALSE(m.emitParamsDefault.hasStartLifetime || m.emitParamsDefault.hasVelocity);
    // par keeps pointing at the emitter used last.
    EXPECT_EQ(m.par.get(), &emitter(0));
}

} // namespace
} // namespace particletest
