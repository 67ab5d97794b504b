// World-space shape tests on their own: contact normals and depths, ray entries, sweeps.
#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>
#include "engine/math/Math.h"
#include "engine/physics/WorldShape.h"

namespace {

using engine::Vec3;
using engine::WorldShape;

// Compares by the distance between the points, so the tolerance covers the three components
// together. A failure prints the first vector, the computed one in the calls below.
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, tolerance) << a.x << "," << a.y << "," << a.z;
}

// The normal points from the argument shape towards the shape the call is made on, and the depth
// is how far that shape must move along it to come free. Swapping the two flips the normal and
// keeps the depth.
TEST(PhysicsShape, PenetrationNormalsPointFromTheOtherShapeAndSeparate) {
    const WorldShape unitBox = WorldShape::box({0, 0, 0}, engine::kQuatIdentity, {1, 1, 1});
    struct Case {
        const char* label;
        WorldShape a, b;
        bool touching;
        Vec3 normal;
        float depth;
    };
    // Worked depths: a sphere at y 1.4 with radius 0.5 reaches down to 0.9, which is 0.1 into the
    // box top at 1. A centre inside at x 0.9 is 0.1 from the face, plus the radius gives 0.6. Off
    // the corner the gap is sqrt(0.2² + 0.2²) = sqrt(0.08), about 0.283, so the depth is about
    // 0.217. A box turned by 45 degrees reaches sqrt(2), about 1.414, along x: from 2.5 it stops
    // at 1.086 and is clear, from 2.3 it gets to 0.886 and is 0.114 deep.
    const Case cases[] = {
        {"spheres apart", WorldShape::sphere({0, 0, 0}, 1), WorldShape::sphere({3, 0, 0}, 1), false, {}, 0},
        {"spheres touching", WorldShape::sphere({0, 0, 0}, 1), WorldShape::sphere({2, 0, 0}, 1), true, {-1, 0, 0}, 0},
        {"spheres overlapping", WorldShape::sphere({0, 0, 0}, 1), WorldShape::sphere({1.5f, 0, 0}, 1), true, {-1, 0, 0}, 0.5f},
        {"sphere on a box face", WorldShape::sphere({0, 1.4f, 0}, 0.5f), unitBox, true, {0, 1, 0}, 0.1f},
        {"sphere centre inside a box", WorldShape::sphere({0.9f, 0, 0}, 0.5f), unitBox, true, {1, 0, 0}, 0.6f},
        {"sphere off a box corner", WorldShape::sphere({1.2f, 1.2f, 0}, 0.5f), unitBox, true,
         glm::normalize(Vec3(1, 1, 0)), 0.5f - std::sqrt(0.08f)},
        {"box against sphere (flipped)", unitBox, WorldShape::sphere({0, 1.4f, 0}, 0.5f), true, {0, -1, 0}, 0.1f},
        {"capsule lying on a box", WorldShape::capsule({-1, 1.3f, 0}, {1, 1.3f, 0}, 0.5f), unitBox, true, {0, 1, 0}, 0.2f},
        {"capsule through a box", WorldShape::capsule({-3, 0.5f, 0}, {3, 0.5f, 0}, 0.2f), unitBox, true, {0, 1, 0}, 0.7f},
        {"crossed capsules", WorldShape::capsule({-1, 0, 0}, {1, 0, 0}, 0.5f), WorldShape::capsule({0, 0.8f, -1}, {0, 0.8f, 1}, 0.5f), true, {0, -1, 0}, 0.2f},
        {"boxes stacked", WorldShape::box({0, 1.9f, 0}, engine::kQuatIdentity, {1, 1, 1}), unitBox, true, {0, 1, 0}, 0.1f},
        {"boxes apart", WorldShape::box({0, 2.1f, 0}, engine::kQuatIdentity, {1, 1, 1}), unitBox, false, {}, 0},
        {"turned box clear of the corner", WorldShape::box({2.5f, 0, 0}, engine::euler(0, 45, 0), {1, 1, 1}), unitBox, false, {}, 0},
        {"turned box on the corner", WorldShape::box({2.3f, 0, 0}, engine::euler(0, 45, 0), {1, 1, 1}), unitBox, true, {1, 0, 0}, 1.0f + std::sqrt(2.0f) - 2.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Vec3 n;
        // A value no row expects, so a call that reports contact without writing the depth fails,
        // even in the row whose depth is 0.
        float depth = -1;
        ASSERT_EQ(c.a.penetration(c.b, n, depth), c.touching);
        // The plain yes-or-no test must agree with the full one, also for spheres that just touch
        // at depth 0.
        EXPECT_EQ(c.a.overlaps(c.b), c.touching);
        // Without contact the normal and depth are not checked; the rows leave them empty.
        if (!c.touching) continue;
        expectNear(n, c.normal, 1e-3f);
        EXPECT_NEAR(depth, c.depth, 1e-3f);
    }
}

TEST(PhysicsShape, RaysEnterFromOutsideOnly) {
    // Each shape has its near side at z = 4, so one set of rays and answers serves the three. The
    // box is turned by a quarter, which leaves its outline the same but sends the ray through its
    // rotation.
    const WorldShape shapes[] = {
        WorldShape::sphere({0, 0, 5}, 1),
        WorldShape::box({0, 0, 5}, engine::euler(0, 90, 0), {1, 1, 1}),
        WorldShape::capsule({0, -2, 5}, {0, 2, 5}, 1),
    };
    for (const WorldShape& s : shapes) {
        SCOPED_TRACE(static_cast<int>(s.kind));
        float t;
        Vec3 n;
        ASSERT_TRUE(s.raycast({0, 0, 0}, {0, 0, 1}, 100, t, n));
        EXPECT_NEAR(t, 4.0f, 1e-4f);
        expectNear(n, {0, 0, -1});
        // The surface is 4 away, beyond the allowed 3.9, so the length limit cuts the hit off.
        EXPECT_FALSE(s.raycast({0, 0, 0}, {0, 0, 1}, 3.9f, t, n));
        EXPECT_FALSE(s.raycast({0, 0, 5}, {0, 0, 1}, 100, t, n));    // from inside
        EXPECT_FALSE(s.raycast({0, 0, 0}, {0, 0, -1}, 100, t, n));   // behind
        EXPECT_FALSE(s.raycast({0, 3.5f, 0}, {0, 0, 1}, 100, t, n)); // above
    }
    // Into a capsule's rounded end along its axis.
    WorldShape cap = WorldShape::capsule({0, 0, 5}, {0, 0, 9}, 1);
    float t;
    Vec3 n;
    ASSERT_TRUE(cap.raycast({0, 0, 0}, {0, 0, 1}, 100, t, n));
    EXPECT_NEAR(t, 4.0f, 1e-4f);
}

TEST(PhysicsShape, SweptSphereAgainstABoxCorner) {
    WorldShape box = WorldShape::box({0, 0, 0}, engine::kQuatIdentity, {1, 1, 1});
    Vec3 d = glm::normalize(Vec3(-1, -1, -1));
    Vec3 origin = Vec3(5, 5, 5);
    float t;
    Vec3 p, n;
    ASSERT_TRUE(box.sphereCast(origin, 0.5f, d, 100, t, p, n));
    // From (5, 5, 5) to the corner (1, 1, 1) is 4 * sqrt(3), about 6.93. The sphere's centre stops
    // one radius short of it, at about 6.43.
    EXPECT_NEAR(t, std::sqrt(3.0f) * 4.0f - 0.5f, 1e-3f);
    // The contact point lies on the box, not at the sphere's centre, and the normal faces back
    // along the sweep.
    expectNear(p, {1, 1, 1}, 1e-3f);
    expectNear(n, -d, 1e-3f);
    // Already touching at the start: not a hit.
    EXPECT_FALSE(box.sphereCast({1.3f, 0, 0}, 0.5f, {1, 0, 0}, 100, t, p, n));
}

TEST(PhysicsShape, BoundsAndClosestPoints) {
    WorldShape turned = WorldShape::box({1, 0, 0}, engine::euler(0, 45, 0), {1, 1, 1});
    engine::Bounds b = turned.bounds();
    expectNear(b.center, {1, 0, 0});
    // Turned by 45 degrees about y, the half size along x and z becomes cos 45 + sin 45 = sqrt(2);
    // y keeps its 1.
    expectNear(b.extents, {std::sqrt(2.0f), 1, std::sqrt(2.0f)});
    WorldShape cap = WorldShape::capsule({0, -1, 0}, {0, 1, 0}, 0.5f);
    // Along its axis the capsule reaches half the segment plus the radius, 1 + 0.5; across it just
    // the radius.
    expectNear(cap.bounds().extents, {0.5f, 1.5f, 0.5f});
    expectNear(cap.closestPoint({0, 5, 0}), {0, 1.5f, 0});
    // A point already inside is its own closest point, so it comes back unchanged instead of being
    // pushed to the surface.
    expectNear(cap.closestPoint({0.2f, 0, 0}), {0.2f, 0, 0});
    expectNear(WorldShape::sphere({0, 0, 0}, 2).closestPoint({0, 0, 10}), {0, 0, 2});
    // Centres 3 apart with radii 2 + 1 touch exactly, and touching counts as overlap. A hundredth
    // more and they miss.
    EXPECT_TRUE(WorldShape::sphere({0, 0, 0}, 2).overlapsSphere({0, 0, 3}, 1.0f));
    EXPECT_FALSE(WorldShape::sphere({0, 0, 0}, 2).overlapsSphere({0, 0, 3.01f}, 1.0f));
}

// The query loops test spheres through the quick form, one or four at a time; it must answer as
// the full test does, also a few float steps either side of touching, far from the origin and
// with odd values.
TEST(PhysicsShape, QuickSphereTestAnswersAsTheFullOne) {
    // The reference answer: squared distance from the point to the sphere's closest point, against
    // r squared. Squaring makes a negative r act like its positive value, and a NaN makes the
    // comparison false; the quick form has to give the same in both cases.
    const auto full = [](Vec3 c, float radius, Vec3 p, float r) {
        const Vec3 gap = WorldShape::sphere(c, radius).closestPoint(p) - p;
        return glm::dot(gap, gap) <= r * r;
    };
    int checked = 0, touching = 0, lanes = 0, sure = 0;
    // Runs one input through overlapsSphere, the single quick form and the four-lane form. An
    // ASSERT in here leaves just this lambda, so later inputs are still tried after a failure.
    const auto check = [&](Vec3 c, float radius, Vec3 p, float r) {
        const bool want = full(c, radius, p, r);
        ++checked;
        touching += want ? 1 : 0;
        ASSERT_EQ(WorldShape::sphere(c, radius).overlapsSphere(p, r), want);
        ASSERT_EQ(WorldShape::sphereOverlapsSphereQuick(c, radius, p, r), want)
            << "centre " << c.x << "," << c.y << "," << c.z << " radius " << radius << " point " << p.x << ","
            << p.y << "," << p.z << " r " << r;
        // Four at a time: this sphere in each lane in turn, beside nearer and farther copies of it.
        const Vec3 mid = (c + p) * 0.5f, far = c + (c - p);
        for (int at = 0; at < 4; ++at) {
            Vec3 centres[4] = {mid, far, mid, far};
            centres[at] = c;
            engine::Lanes x, y, z, radii;
            for (int k = 0; k < 4; ++k) {
                x[k] = centres[k].x;
                y[k] = centres[k].y;
                z[k] = centres[k].z;
                radii[k] = radius;
            }
            engine::LaneInts in, decided;
            WorldShape::QuickSphereTest(p, r).four(x, y, z, radii, in, decided);
            for (int k = 0; k < 4; ++k) {
                ++lanes;
                // The four-lane form may leave a lane undecided, and then its answer is not
                // compared. A lane it does decide must match the full test.
                if (!decided[k]) continue;
                ++sure;
                ASSERT_EQ(in[k] != 0, full(centres[k], radius, p, r)) << "lane " << k << " sphere in lane " << at;
            }
        }
    };
    // Moves a float by that many representable values, up for positive steps and down for
    // negative; at most one of the two loops runs.
    const auto step = [](float v, int steps) {
        for (; steps > 0; --steps) v = std::nextafter(v, std::numeric_limits<float>::infinity());
        for (; steps < 0; ++steps) v = std::nextafter(v, -std::numeric_limits<float>::infinity());
        return v;
    };
    // A fixed seed, so a failing input comes up again on the next run.
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), size(0.0f, 2.0f);
    // Coarser scales make rounding matter more: near 1e6 neighbouring floats are 0.0625 apart, so
    // a few steps there are a visible distance.
    for (float scale : {1e-3f, 1.0f, 100.0f, 1e4f, 1e6f}) {
        for (int i = 0; i < 4000; ++i) {
            const Vec3 c = Vec3(unit(rng), unit(rng), unit(rng)) * scale;
            // One radius in three stays between 0 and 2 at every scale; the others grow with it,
            // up to 0.02 times the scale.
            const float radius = size(rng) * (i % 3 == 0 ? 1.0f : 0.01f * scale), r = size(rng);
            Vec3 u(unit(rng), unit(rng), unit(rng));
            // A nearly zero vector has no usable direction to normalize, so a fixed one takes its
            // place.
            if (glm::dot(u, u) < 1e-4f) u = {1, 0, 0};
            u = glm::normalize(u);
            // Anywhere around, and right at the touching distance give or take a few steps.
            check(c, radius, c + u * ((radius + r) * 2.0f * size(rng)), r);
            const Vec3 edge = c + u * (radius + r);
            // x and z step one way while y steps the other, so the nine points straddle the
            // touching distance without moving along one diagonal.
            for (int k = -4; k <= 4; ++k)
                check(c, radius, {step(edge.x, k), step(edge.y, -k), step(edge.z, k)}, r);
            check(c, radius, c, r);
            // Degenerate inputs: first the shape has no radius, then the query has none, so
            // overlap hangs on the other radius alone.
            check(c, 0.0f, edge, r);
            check(c, radius, edge, 0.0f);
        }
    }
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (float odd : {inf, -inf, nan, -1.0f, 3e38f, 1e-40f}) {
        check({0, 0, 0}, odd, {1, 0, 0}, 0.5f);
        check({0, 0, 0}, 1.0f, {1.2f, 0, 0}, odd);
        check({odd, 0, 0}, 1.0f, {1.2f, 0, 0}, 0.5f);
        // Tiny coordinates whose squares vanish to zero in float. Of the odd values just 1e-40 is
        // below 1 in size and used as r; the others, NaN included, fall back to 1e-39.
        check({1e-39f, 0, 0}, 1e-40f, {3e-39f, 0, 0}, std::fabs(odd) < 1 ? odd : 1e-39f);
    }
    // The difference, 6e38, is beyond the float range and becomes infinite.
    check({-3e38f, 0, 0}, 1.0f, {3e38f, 0, 0}, 1.0f);
    // Touching by the numbers, 2e19 + 1e19 = 3e19, but the squares of 2e19 and 3e19 overflow a
    // float while that of 1e19 still fits.
    check({0, 0, 0}, 2e19f, {3e19f, 0, 0}, 1e19f);
    // Both answers came up often, and the four-lane form settled most by itself.
    EXPECT_GT(touching, checked / 5);
    EXPECT_LT(touching, checked * 4 / 5);
    EXPECT_GT(sure, lanes / 2);
}

} // namespace
