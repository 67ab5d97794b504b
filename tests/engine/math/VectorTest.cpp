/*
 * Checks the vector helpers against values worked out by hand, from normalising and moving towards
 * a target through rotation, angles and projection to interpolation and smooth damping. Most cases
 * call one function and compare the result: within a tolerance through test::near where rounding
 * is expected, and with exact equality where the function must return an input or a representable
 * value unchanged. The edge cases recur across the groups: zero vectors, opposite directions,
 * limits of zero and factors outside 0 to 1. The smooth damping test is the one that carries state
 * from call to call, in its velocity.
 */
#include "engine/math/Vector.h"

#include "engine/math/Random.h"
#include "tests/engine/math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using test::near;

TEST(MathNormalizedOrZero, ShortVectorsGiveZeroNotNaN) {
    EXPECT_EQ(normalizedOrZero(kVec3Zero), kVec3Zero);
    EXPECT_EQ(normalizedOrZero(Vec3(1e-5f, 0, 0)), kVec3Zero); // at the threshold: zero
    // The length here is about 1.4e-6, so the whole vector is below the threshold and not just its
    // single components.
    EXPECT_EQ(normalizedOrZero(Vec3(0, 1e-6f, 1e-6f)), kVec3Zero);
    EXPECT_TRUE(near(normalizedOrZero(Vec3(3, 4, 0)), Vec3(0.6f, 0.8f, 0)));
    EXPECT_TRUE(near(normalizedOrZero(Vec3(0, 0, 2e-5f)), kVec3Forward));
    EXPECT_EQ(normalizedOrZero(Vec2(0, 0)), Vec2(0, 0));
    EXPECT_TRUE(near(normalizedOrZero(Vec2(0, -3)), Vec2(0, -1)));
}

// The target is 5 away, so steps of 1.5 reach 1.5, 3 and 4.5. The fourth finds 0.5 left, less than
// a step, and must return the target itself, which is why the last comparison is exact.
TEST(MathVectorMoveTowards, StepsThenLandsExactly) {
    const Vec3 target(3, 0, 4);
    Vec3 position = kVec3Zero;
    for (int step = 1; step <= 4; ++step) {
        position = moveTowards(position, target, 1.5f);
        if (step < 4) {
            EXPECT_NEAR(glm::length(position), 1.5f * static_cast<float>(step), 1e-5f);
        }
    }
    EXPECT_EQ(position, target);
    EXPECT_EQ(moveTowards(target, target, 0.0f), target);
    EXPECT_EQ(moveTowards(Vec2(0, 0), Vec2(0, 2), 5.0f), Vec2(0, 2));
    EXPECT_TRUE(near(moveTowards(Vec2(0, 0), Vec2(0, 2), 0.5f), Vec2(0, 0.5f)));
}

TEST(MathVectorRotateTowards, TurnsInTheCommonPlaneKeepingLength) {
    const Vec3 turned = rotateTowards(Vec3(10, 0, 0), kVec3Forward, 0.1f, 0.0f);
    EXPECT_TRUE(near(turned, Vec3(10 * std::cos(0.1f), 0, 10 * std::sin(0.1f)), 1e-4f));
    EXPECT_NEAR(glm::length(turned), 10.0f, 1e-4f);
}

TEST(MathVectorRotateTowards, LandsOnTheTargetDirectionWhenClose) {
    const Vec3 target(1, 0.05f, 1);
    // The directions are about 0.035 radians apart, well inside the limit of 1, so the turn lands.
    // The length limit of 0 keeps the starting length, the square root of 8.
    const Vec3 turned = rotateTowards(Vec3(2, 0, 2), target, 1.0f, 0.0f);
    EXPECT_TRUE(near(turned, glm::normalize(target) * std::sqrt(8.0f)));
}

TEST(MathVectorRotateTowards, ZeroVectorsOnlyChangeLength) {
    // A mover that has just landed on its waypoint sees a zero remaining direction.
    EXPECT_EQ(rotateTowards(Vec3(0, 0, 5), kVec3Zero, 1.0f, 0.0f), Vec3(0, 0, 5));
    EXPECT_EQ(rotateTowards(kVec3Zero, Vec3(1, 0, 0), 1.0f, 0.0f), kVec3Zero);
    EXPECT_TRUE(near(rotateTowards(Vec3(0, 0, 5), kVec3Zero, 1.0f, 2.0f), Vec3(0, 0, 3)));
    // A zero vector has no direction to turn from, so it takes the target's at once and grows by
    // the length limit, from 0 to 1.
    EXPECT_TRUE(near(rotateTowards(kVec3Zero, Vec3(4, 0, 0), 1.0f, 1.0f), Vec3(1, 0, 0)));
}

TEST(MathVectorRotateTowards, OppositeVectorsYawInThePlayPlane) {
    // The cross product of opposite vectors is zero and gives no axis, so the turn falls back to a
    // positive one about up: right goes to back, and forward to right.
    EXPECT_TRUE(near(rotateTowards(kVec3Right, kVec3Left, kPi / 2, 0.0f), kVec3Back));
    EXPECT_TRUE(near(rotateTowards(kVec3Forward, kVec3Back, kPi / 2, 0.0f), kVec3Right));
    // Vertical: still a deterministic, perpendicular turn.
    const Vec3 fromUp = rotateTowards(kVec3Up, kVec3Down, kPi / 2, 0.0f);
    // Which horizontal direction comes out is left open here; the checks ask for a right angle and
    // an unchanged length.
    EXPECT_NEAR(glm::dot(fromUp, kVec3Up), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(fromUp), 1.0f, 1e-5f);
}

TEST(MathVectorRotateTowards, LengthMovesByAtMostItsLimit) {
    // The two limits work independently: with no turn allowed the direction stays right, while the
    // length still goes from 1 to 2 on its way to 5.
    const Vec3 grown = rotateTowards(kVec3Right, Vec3(0, 0, 5), 0.0f, 1.0f);
    EXPECT_TRUE(near(grown, Vec3(2, 0, 0)));
    EXPECT_TRUE(near(rotateTowards(kVec3Right, Vec3(0, 0, 5), kPi, 10.0f), Vec3(0, 0, 5)));
    EXPECT_TRUE(near(rotateTowards(kVec3Right, kVec3Forward, -0.5f, 0.0f), kVec3Right));
}

// Angles are in degrees, and a zero vector on either side gives 0. The cosine of the smallest
// angle is about 1 - 5e-9, which a float rounds to 1, so an arc cosine alone would return 0 there.
TEST(MathVectorAngle, Table) {
    struct Case {
        Vec3 from;
        Vec3 to;
        float expected;
    };
    const Case cases[] = {
        {kVec3Right, kVec3Up, 90.0f},
        {kVec3Right, Vec3(-3, 0, 0), 180.0f},
        {Vec3(2, 0, 0), Vec3(1, 1, 0), 45.0f},
        {kVec3Zero, kVec3Up, 0.0f},
        {kVec3Up, kVec3Zero, 0.0f},
        {kVec3Right, Vec3(1, 1e-4f, 0), 0.0057295779f}, // small angles stay resolved
    };
    // The tolerance is relative above one degree and absolute below it: 1.8e-3 for 180 degrees,
    // but 1e-5 for the smallest case, tight enough to reject 0.
    for (const Case& c : cases) {
        EXPECT_NEAR(angle(c.from, c.to), c.expected, 1e-5f * std::fmax(1.0f, c.expected))
            << test::text(c.from) << " " << test::text(c.to);
    }
}

TEST(MathVectorAngle, SignedFollowsTheWorldConvention) {
    // A positive turn about up takes forward towards right.
    EXPECT_NEAR(signedAngle(kVec3Forward, kVec3Right, kVec3Up), 90.0f, 1e-4f);
    EXPECT_NEAR(signedAngle(kVec3Right, kVec3Forward, kVec3Up), -90.0f, 1e-4f);
    EXPECT_NEAR(signedAngle(kVec3Forward, kVec3Right, kVec3Down), -90.0f, 1e-4f);
}

TEST(MathProjection, ProjectReflectAndClamp) {
    EXPECT_TRUE(near(project(Vec3(3, 4, 5), Vec3(0, 2, 0)), Vec3(0, 4, 0)));
    // A zero axis gives a zero projection, so projecting on a plane with a zero normal removes
    // nothing and returns the vector as it was.
    EXPECT_EQ(project(Vec3(3, 4, 5), kVec3Zero), kVec3Zero);
    EXPECT_TRUE(near(projectOnPlane(Vec3(3, 4, 5), kVec3Up), Vec3(3, 0, 5)));
    EXPECT_TRUE(near(projectOnPlane(Vec3(3, 4, 5), kVec3Zero), Vec3(3, 4, 5)));
    EXPECT_TRUE(near(reflect(Vec3(1, -1, 0), kVec3Up), Vec3(1, 1, 0)));
    EXPECT_TRUE(near(clampMagnitude(Vec3(0, 0, 10), 2.0f), Vec3(0, 0, 2)));
    EXPECT_EQ(clampMagnitude(Vec3(0, 1, 0), 2.0f), Vec3(0, 1, 0));
    EXPECT_EQ(clampMagnitude(kVec3Zero, 0.0f), kVec3Zero);
    EXPECT_TRUE(near(clampMagnitude(Vec2(3, 4), 1.0f), Vec2(0.6f, 0.8f)));
}

TEST(MathOrthogonal, PrefersWorldUp) {
    Random random(11);
    for (int i = 0; i < 200; ++i) {
        const Vec3 v = random.onUnitSphere();
        const Vec3 axis = orthogonalTo(v);
        ASSERT_NEAR(glm::dot(axis, v), 0.0f, 1e-5f);
        ASSERT_NEAR(glm::length(axis), 1.0f, 1e-5f);
    }
    // Right is already perpendicular to up, so up itself comes back; up cannot serve as its own
    // axis, and right takes its place.
    EXPECT_TRUE(near(orthogonalTo(kVec3Right), kVec3Up));
    EXPECT_TRUE(near(orthogonalTo(kVec3Up), kVec3Right));
}

TEST(MathVectorLerp, ClampsPerComponent) {
    EXPECT_EQ(lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), 0.5f), Vec3(1, 2, 3));
    EXPECT_EQ(lerp(Vec3(0, 0, 0), Vec3(2, 4, 6), 3.0f), Vec3(2, 4, 6));
    EXPECT_EQ(lerpUnclamped(Vec3(0, 0, 0), Vec3(2, 4, 6), -1.0f), Vec3(-2, -4, -6));
    EXPECT_EQ(lerp(Vec2(1, 1), Vec2(3, 3), 0.5f), Vec2(2, 2));
    EXPECT_EQ(lerp(Vec4(0, 0, 0, 1), Vec4(1, 1, 1, 0), 0.25f), Vec4(0.25f, 0.25f, 0.25f, 0.75f));
}

TEST(MathVectorSlerp, TurnsDirectionAndLerpsLength) {
    const Vec3 half = slerp(kVec3Right, Vec3(0, 0, 2), 0.5f);
    EXPECT_TRUE(near(half, glm::normalize(Vec3(1, 0, 1)) * 1.5f));
    EXPECT_TRUE(near(slerp(kVec3Right, Vec3(0, 0, 2), 2.0f), Vec3(0, 0, 2)));
    // Halfway between opposite vectors is a quarter turn, and it goes the same way as in
    // rotateTowards.
    EXPECT_TRUE(near(slerp(kVec3Right, kVec3Left, 0.5f), kVec3Back));
    EXPECT_TRUE(near(slerp(kVec3Zero, Vec3(0, 0, 2), 0.5f), Vec3(0, 0, 1)));
    // A factor of 2 doubles the quarter turn from right to forward, which ends at left.
    EXPECT_TRUE(near(slerpUnclamped(kVec3Right, kVec3Forward, 2.0f), kVec3Left));
}

TEST(MathVectorSmoothDamp, ReachesWithoutOvershootAndRespectsSpeed) {
    const Vec3 target(4, -2, 7);
    Vec3 position(-1, 3, 0);
    Vec3 velocity = kVec3Zero;
    const Vec3 approach = target - position;
    const float dt = 1.0f / 64.0f;
    for (int i = 0; i < 600; ++i) {
        // The velocity is passed by reference and updated, so the same variable has to go into
        // each step of one motion.
        const Vec3 next = smoothDamp(position, target, velocity, 0.25f, dt, 6.0f);
        ASSERT_LE(glm::length(next - position) / dt, 6.0f * 1.0001f) << "step " << i;
        // The difference from the target, measured along the initial direction, stays negative
        // until arrival, so a positive value means an overshoot.
        ASSERT_LE(glm::dot(next - target, approach), 1e-4f) << "step " << i << " passed the target";
        position = next;
    }
    EXPECT_TRUE(near(position, target, 1e-4f));

    // A step of zero time must leave both the position and the velocity exactly as they were.
    velocity = Vec3(1, 2, 3);
    EXPECT_EQ(smoothDamp(position, target, velocity, 0.25f, 0.0f), position);
    EXPECT_EQ(velocity, Vec3(1, 2, 3));
}

} // namespace
} // namespace engine
