/*
 * Checks quaternion building, reading back, turning and blending in a left-handed world with x
 * right, y up and z forward. Angles are in degrees, and euler applies roll about z, then pitch
 * about x, then yaw about y. Orientations are mostly compared through sameRotation, because q and
 * -q mean the same turn and several angle triples can describe one orientation. Exact comparison
 * is kept for results that must be returned unchanged, such as the identity for degenerate input
 * or the target of rotateTowards. The helpers build on each other: euler is pinned first against
 * known turns and matrices, and later tests use it to state what they expect.
 */
#include "engine/math/Rotation.h"

#include "engine/math/Random.h"
#include "engine/math/Vector.h"
#include "tests/engine/math/MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::isUnit;
using test::near;
using test::sameAngle;
using test::sameRotation;

// --- Euler angles ---------------------------------------------------------------------------

struct TurnCase {
    const char* name;
    // Pitch, yaw and roll in x, y and z, as euler takes them.
    Vec3 degrees;
    Vec3 input;
    Vec3 expected;
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class EulerTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(EulerTurn, TurnsVectorAsTheWorldConventionSays) {
    const TurnCase& c = GetParam();
    EXPECT_TRUE(near(rotate(euler(c.degrees), c.input), c.expected));
}

// In the combined cases the wrong order lands elsewhere. For RollBeforeYaw, roll takes right to up
// and yaw leaves up alone. Yaw first would take right to back, which roll then leaves alone.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerTurn,
    ::testing::Values(
        // A positive angle about world up turns forward towards right.
        TurnCase{"YawForwardToRight", {0, 90, 0}, kVec3Forward, kVec3Right},
        TurnCase{"YawRightToBack", {0, 90, 0}, kVec3Right, kVec3Back},
        TurnCase{"NegativeYawForwardToLeft", {0, -90, 0}, kVec3Forward, kVec3Left},
        // Positive pitch looks down: a camera at (90, 0, 0) looks straight down, its top
        // towards world forward.
        TurnCase{"PitchForwardToDown", {90, 0, 0}, kVec3Forward, kVec3Down},
        TurnCase{"PitchUpToForward", {90, 0, 0}, kVec3Up, kVec3Forward},
        TurnCase{"RollRightToUp", {0, 0, 90}, kVec3Right, kVec3Up},
        TurnCase{"HalfYaw", {0, 180, 0}, {0, 0, 5}, {0, 0, -5}},
        // Combined angles tell the order apart: roll first, then pitch, then yaw.
        TurnCase{"RollBeforeYaw", {0, 90, 90}, kVec3Right, kVec3Up},
        TurnCase{"PitchBeforeYaw", {90, 90, 0}, kVec3Forward, kVec3Down},
        TurnCase{"RollBeforePitch", {90, 0, 90}, kVec3Right, kVec3Forward}),
    [](const auto& info) { return std::string(info.param.name); });

// The standard rotation matrices written out by hand, independent of glm's axis-angle.
Mat4 yawPitchRollMatrix(Vec3 degrees) {
    const float x = degrees.x * kDeg2Rad;
    const float y = degrees.y * kDeg2Rad;
    const float z = degrees.z * kDeg2Rad;
    // glm matrices take columns.
    const glm::mat3 ry(std::cos(y), 0, -std::sin(y), 0, 1, 0, std::sin(y), 0, std::cos(y));
    // The second column is where up goes, (0, cos x, sin x), so a pitch of 90 sends up to forward,
    // as in the PitchUpToForward case.
    const glm::mat3 rx(1, 0, 0, 0, std::cos(x), std::sin(x), 0, -std::sin(x), std::cos(x));
    const glm::mat3 rz(std::cos(z), std::sin(z), 0, -std::sin(z), std::cos(z), 0, 0, 0, 1);
    // The rightmost factor acts first on a column vector, which gives roll, pitch, yaw.
    return Mat4(ry * rx * rz);
}

TEST(MathEuler, EqualsYawTimesPitchTimesRoll) {
    // Mixed signs and angles beyond 90 and 180 make a wrong sign or a swapped axis show.
    const std::vector<Vec3> angles = {{30, 60, 45}, {-20, 135, 10}, {80, -170, 300}, {0, 0, 0}};
    for (const Vec3& degrees : angles) {
        SCOPED_TRACE(test::text(degrees));
        const Quat q = euler(degrees);
        EXPECT_TRUE(isUnit(q));
        // The angleAxis product could share a sign mistake with euler, so the matrix below serves
        // as a second reference.
        EXPECT_TRUE(sameRotation(q, angleAxis(degrees.y, kVec3Up) * angleAxis(degrees.x, kVec3Right) *
                                        angleAxis(degrees.z, kVec3Forward)));
        const Mat4 expected = yawPitchRollMatrix(degrees);
        for (const Vec3& v : {kVec3Right, kVec3Up, kVec3Forward, Vec3(1, 2, 3)}) {
            // With w = 0 only the rotation acts. The tolerance is wider because float errors grow
            // with the length of (1, 2, 3).
            EXPECT_TRUE(near(rotate(q, v), Vec3(expected * Vec4(v, 0.0f)), 1e-4f));
        }
    }
}

TEST(MathEuler, DiffersFromGlmVectorConstructorOrder) {
    // Guards against someone "simplifying" euler() into glm's quat(vec3).
    const Vec3 degrees(30, 60, 45);
    // The two must differ by more than a whole degree, so rounding cannot pass for a different
    // order.
    EXPECT_FALSE(sameRotation(euler(degrees), Quat(glm::radians(degrees)), 1.0));
}

struct ReadBackCase {
    const char* name;
    Vec3 input;
    Vec3 expected; // in [0, 360)
};

void PrintTo(const ReadBackCase& c, std::ostream* out) { *out << c.name; }

class EulerReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(EulerReadBack, ReturnsAnglesInRangeThatRebuildTheRotation) {
    const ReadBackCase& c = GetParam();
    const Quat q = euler(c.input);
    const Vec3 read = eulerAngles(q);
    // The range needs its own checks, because sameAngle would accept 360 for 0 or -10 for 350.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(read[axis], 0.0f) << "axis " << axis;
        EXPECT_LT(read[axis], 360.0f) << "axis " << axis;
        EXPECT_TRUE(sameAngle(read[axis], c.expected[axis], 1e-3f)) << "axis " << axis;
    }
    // The angles need not match the input, but they must give the same turn: (100, 0, 0) and (80,
    // 180, 180) do.
    EXPECT_TRUE(sameRotation(euler(read), q, 1e-3));
}

// At a pitch of 90 only yaw minus roll is left, so 30 and 20 read as a yaw of 10. At -90 it is
// their sum, 50. LockRollOnly gives 0 - 45, wrapped to 315.
INSTANTIATE_TEST_SUITE_P(
    Math, EulerReadBack,
    ::testing::Values(ReadBackCase{"Identity", {0, 0, 0}, {0, 0, 0}},
                      ReadBackCase{"Plain", {10, 20, 30}, {10, 20, 30}},
                      ReadBackCase{"Yaw350", {0, 350, 0}, {0, 350, 0}},
                      ReadBackCase{"NegativePitch", {-10, 0, 0}, {350, 0, 0}},
                      ReadBackCase{"NegativeYaw", {0, -90, 0}, {0, 270, 0}},
                      ReadBackCase{"NegativeRoll", {0, 0, -45}, {0, 0, 315}},
                      ReadBackCase{"AllNegative", {-30, -60, -90}, {330, 300, 270}},
                      ReadBackCase{"YawBeyondTurn", {30, 400, 0}, {30, 40, 0}},
                      ReadBackCase{"Large", {80, 200, 300}, {80, 200, 300}},
                      // Past 90 the same orientation reads as a pitch below 90 seen from behind.
                      ReadBackCase{"PitchPastVertical", {100, 0, 0}, {80, 180, 180}},
                      ReadBackCase{"PitchUpSteep", {270, 0, 0}, {270, 0, 0}},
                      // Gimbal lock: roll and yaw share an axis; the turn reads as yaw alone.
                      ReadBackCase{"LockDown", {90, 30, 0}, {90, 30, 0}},
                      ReadBackCase{"LockDownWithRoll", {90, 30, 20}, {90, 10, 0}},
                      ReadBackCase{"LockUpWithRoll", {-90, 30, 20}, {270, 50, 0}},
                      ReadBackCase{"LockRollOnly", {90, 0, 45}, {90, 315, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MathEuler, ReadBackRebuildsNearGimbalLock) {
    // These pitches lie close to vertical on both sides, where yaw and roll almost share an axis
    // and a small error in the quaternion moves both a long way.
    for (float pitch : {89.9f, 89.99f, 89.999f, 90.001f, 90.01f, -89.99f, -90.001f}) {
        for (float roll : {0.0f, 15.0f, -70.0f}) {
            SCOPED_TRACE(testing::Message() << "pitch " << pitch << " roll " << roll);
            const Quat q = euler(pitch, 40.0f, roll);
            const Vec3 read = eulerAngles(q);
            // A sine of pitch rounded just above 1 would make an arcsine NaN, and this check names
            // that cause.
            EXPECT_FALSE(std::isnan(read.x) || std::isnan(read.y) || std::isnan(read.z));
            // Rotations are compared, not angles, since yaw and roll may trade value here while
            // the turn stays the same.
            EXPECT_TRUE(sameRotation(euler(read), q, 2e-3));
        }
    }
}

TEST(MathEuler, ReadBackRebuildsRandomRotations) {
    // The fixed seed makes the draw number in a failure message enough to reproduce it.
    Random random(7);
    for (int i = 0; i < 2000; ++i) {
        const Quat q = random.rotation();
        const Vec3 read = eulerAngles(q);
        ASSERT_TRUE(read.x >= 0.0f && read.x < 360.0f && read.y >= 0.0f && read.y < 360.0f &&
                    read.z >= 0.0f && read.z < 360.0f)
            << test::text(read);
        // Pitch is read in [-90, 90], wrapped.
        ASSERT_TRUE(read.x <= 90.0f || read.x >= 270.0f) << read.x;
        ASSERT_TRUE(sameRotation(euler(read), q, 1e-3)) << "draw " << i;
    }
}

TEST(MathEuler, ReadBackOfUnnormalisedQuaternion) {
    // A factor of 3 makes products of two components 9 times larger, so eulerAngles has to allow
    // for the quaternion's length.
    const Vec3 read = eulerAngles(euler(20, 50, 0) * 3.0f);
    EXPECT_TRUE(sameAngle(read.x, 20.0f));
    EXPECT_TRUE(sameAngle(read.y, 50.0f));
    EXPECT_TRUE(sameAngle(read.z, 0.0f));
}

// --- Axis-angle -----------------------------------------------------------------------------

TEST(MathAngleAxis, NormalisesTheAxis) {
    EXPECT_TRUE(sameRotation(angleAxis(90, Vec3(0, 5, 0)), euler(0, 90, 0)));
    EXPECT_TRUE(isUnit(angleAxis(37, Vec3(1, 2, 3))));
}

TEST(MathAngleAxis, ZeroAxisIsIdentity) {
    // An axis of length 1e-7 counts as zero, although dividing by its length would give a usable
    // direction.
    for (const Vec3& axis : {kVec3Zero, Vec3(1e-7f, 0, 0)}) {
        const Quat q = angleAxis(90, axis);
        EXPECT_EQ(q, kQuatIdentity) << test::text(q);
        // A non-unit quaternion here would shrink what it turns.
        EXPECT_TRUE(near(rotate(q, Vec3(0, 0, 5)), Vec3(0, 0, 5)));
    }
}

TEST(MathAngleAxis, ToAngleAxisRoundTrips) {
    struct Case {
        float degrees;
        Vec3 axis;
    };
    // At 0.01 degrees the cosine of the half angle rounds to 1 in float, so an arccosine would
    // read 0 and the angle has to come from the vector part. At 270 and 359 degrees w is negative,
    // and the angle must not be folded into the shorter turn about the opposite axis.
    for (const Case& c : {Case{123.0f, Vec3(1, 2, 3)}, Case{0.01f, kVec3Up}, Case{270.0f, kVec3Right},
                          Case{359.0f, Vec3(0, -1, 1)}}) {
        // An impossible angle, so a call that failed to write its output would show.
        float degrees = -1.0f;
        Vec3 axis;
        toAngleAxis(angleAxis(c.degrees, c.axis), degrees, axis);
        EXPECT_NEAR(degrees, c.degrees, 1e-3f);
        EXPECT_TRUE(near(axis, glm::normalize(c.axis), 1e-4f));
    }
    float degrees = -1.0f;
    Vec3 axis;
    toAngleAxis(kQuatIdentity, degrees, axis);
    EXPECT_EQ(degrees, 0.0f);
    // The identity has no axis, so a fixed unit one is returned. Normalising its zero vector part
    // would give NaN.
    EXPECT_EQ(axis, kVec3Right);
}

// --- Look and from-to rotations -------------------------------------------------------------

TEST(MathLookRotation, KnownDirections) {
    EXPECT_TRUE(sameRotation(lookRotation(kVec3Right), euler(0, 90, 0)));
    EXPECT_TRUE(sameRotation(lookRotation(kVec3Back), euler(0, 180, 0)));
    // The direction has length sqrt(2) and slopes down, which is a positive pitch.
    EXPECT_TRUE(sameRotation(lookRotation(Vec3(0, -1, 1)), euler(45, 0, 0)));
    EXPECT_TRUE(sameRotation(lookRotation(kVec3Forward), kQuatIdentity));
    // Left-handed: looking along +x puts the right axis on -z.
    EXPECT_TRUE(near(rotate(lookRotation(kVec3Right), kVec3Right), kVec3Back));
}

TEST(MathLookRotation, ZeroForwardIsIdentity) {
    EXPECT_EQ(lookRotation(kVec3Zero), kQuatIdentity);
    EXPECT_EQ(lookRotation(Vec3(1e-7f, 0, 0)), kQuatIdentity);
}

TEST(MathLookRotation, ForwardParallelToUpIsShortestTurnFromForward) {
    // The last direction is not quite vertical, but its cross product with up has a length of only
    // 1e-7, too short to give a reliable right axis.
    for (const Vec3& forward : {Vec3(0, 3, 0), Vec3(0, -0.5f, 0), Vec3(1e-7f, 1, 0)}) {
        SCOPED_TRACE(test::text(forward));
        const Quat q = lookRotation(forward);
        EXPECT_TRUE(isUnit(q));
        EXPECT_TRUE(near(rotate(q, kVec3Forward), glm::normalize(forward)));
        // The forward check alone leaves the roll open, and comparing with fromToRotation pins it.
        EXPECT_TRUE(sameRotation(q, fromToRotation(kVec3Forward, forward)));
    }
    // With a zero up there is no roll to keep either.
    EXPECT_TRUE(sameRotation(lookRotation(kVec3Right, kVec3Zero), euler(0, 90, 0)));
}

TEST(MathLookRotation, KeepsUpAsCloseAsPossible) {
    // No forward here is parallel to an up vector below, so the cross product has a length to
    // normalise.
    const std::vector<Vec3> forwards = {{1, 2, 3}, {-4, 0.5f, -1}, {0.2f, -5, 0.1f}, {0, 0, -2}};
    for (const Vec3& forward : forwards) {
        for (const Vec3& up : {kVec3Up, Vec3(1, 1, 0), kVec3Right}) {
            SCOPED_TRACE(test::text(forward) + " up " + test::text(up));
            const Quat q = lookRotation(forward, up);
            EXPECT_TRUE(isUnit(q));
            EXPECT_TRUE(near(rotate(q, kVec3Forward), glm::normalize(forward)));
            // In this left-handed frame right is up cross forward: (0, 1, 0) cross (0, 0, 1) is
            // (1, 0, 0). The opposite order would give left.
            const Vec3 expectedRight = glm::normalize(glm::cross(up, forward));
            EXPECT_TRUE(near(rotate(q, kVec3Right), expectedRight));
            // The up hint need not be perpendicular to forward, so the result can only lean
            // towards it. A positive dot product rules out an upside-down frame.
            EXPECT_GT(glm::dot(rotate(q, kVec3Up), up), 0.0f);
        }
    }
}

TEST(MathFromToRotation, TurnsFromIntoTo) {
    Random random(3);
    for (int i = 0; i < 200; ++i) {
        const Vec3 from = random.onUnitSphere() * 2.0f;
        const Vec3 to = random.onUnitSphere() * 0.5f;
        const Quat q = fromToRotation(from, to);
        ASSERT_TRUE(isUnit(q));
        ASSERT_TRUE(near(rotate(q, glm::normalize(from)), glm::normalize(to), 1e-4f));
    }
    EXPECT_TRUE(sameRotation(fromToRotation(kVec3Right, kVec3Up), euler(0, 0, 90)));
}

TEST(MathFromToRotation, DegenerateInput) {
    EXPECT_EQ(fromToRotation(kVec3Zero, kVec3Up), kQuatIdentity);
    EXPECT_EQ(fromToRotation(kVec3Up, kVec3Zero), kQuatIdentity);
    EXPECT_TRUE(sameRotation(fromToRotation(kVec3Up, Vec3(0, 4, 0)), kQuatIdentity));
    // Opposite horizontal directions turn about world up, i.e. a yaw of 180.
    EXPECT_TRUE(sameRotation(fromToRotation(kVec3Forward, kVec3Back), euler(0, 180, 0)));
    // World up lies along the input here and cannot be the turn axis. Many perpendicular axes
    // would do, so only the outcome is checked and not which one was used.
    const Quat flip = fromToRotation(kVec3Up, kVec3Down);
    EXPECT_TRUE(isUnit(flip));
    EXPECT_TRUE(near(rotate(flip, kVec3Up), kVec3Down));
}

// --- Turning and interpolation --------------------------------------------------------------

TEST(MathRotateTowards, StepsByAtMostTheLimitAndLandsExactly) {
    const Quat from = euler(10, 20, 0);
    const Quat to = euler(-30, 140, 15);
    const float total = angle(from, to);
    // Makes sure that several steps of 7 degrees are needed, or the loop would prove little.
    ASSERT_GT(total, 20.0f);

    Quat current = from;
    float remaining = total;
    int steps = 0;
    // The comparison is exact, so the loop ends early only if the last step returns the target
    // itself. The cap stops a run that never arrives.
    while (current != to && steps < 1000) {
        const Quat next = rotateTowards(current, to, 7.0f);
        // The slack covers the float error of angle, not a larger step.
        EXPECT_LE(angle(current, next), 7.0f + 1e-2f);
        const float left = angle(next, to);
        EXPECT_LT(left, remaining) << "step " << steps << " must get closer";
        remaining = left;
        current = next;
        ++steps;
    }
    EXPECT_EQ(current, to);
    // Full steps plus one shorter one: a turn of 100 degrees would take 14 steps of 7 and one of
    // 2, which is 15.
    EXPECT_EQ(steps, static_cast<int>(std::ceil(total / 7.0f)));
}

TEST(MathRotateTowards, EdgeAmounts) {
    const Quat from = kQuatIdentity;
    const Quat to = euler(0, 90, 0);
    EXPECT_TRUE(sameRotation(rotateTowards(from, to, 30), euler(0, 30, 0), 1e-2));
    // A limit equal to or above the remaining angle returns the target bit for bit, so callers can
    // test for arrival with ==.
    EXPECT_EQ(rotateTowards(from, to, 90), to);
    EXPECT_EQ(rotateTowards(from, to, 500), to);
    EXPECT_TRUE(sameRotation(rotateTowards(from, to, 0), from));
    // A negative limit stays put and does not turn away from the target.
    EXPECT_TRUE(sameRotation(rotateTowards(from, to, -30), from));
}

TEST(MathQuatAngle, Table) {
    struct Case {
        Quat a;
        Quat b;
        float expected;
    };
    // Two things to know before relying on angle: it ignores the sign of a quaternion, and it
    // reports 0 for a turn as small as 0.1 degrees. A result of 0 therefore does not prove the
    // inputs equal.
    const Case cases[] = {
        {kQuatIdentity, euler(0, 90, 0), 90.0f},
        {kQuatIdentity, euler(0, 180, 0), 180.0f},
        {euler(0, 270, 0), kQuatIdentity, 90.0f}, // the short way round
        {euler(30, 0, 0), euler(-30, 0, 0), 60.0f},
        {euler(10, 20, 30), -euler(10, 20, 30), 0.0f}, // same orientation
        {kQuatIdentity, euler(0, 0.1f, 0), 0.0f},      // below what float resolves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::text(c.a) + " " + test::text(c.b));
        EXPECT_NEAR(angle(c.a, c.b), c.expected, 2e-3f);
        // The angle has no direction, so swapping the arguments must not change it.
        EXPECT_NEAR(angle(c.b, c.a), c.expected, 2e-3f);
    }
}

TEST(MathSlerp, ClampsAndTakesTheShortWay) {
    const Quat a = kQuatIdentity;
    const Quat b = euler(0, 90, 0);
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.5f), euler(0, 45, 0)));
    // The dot product with -b is negative. Without flipping one sign, half way would lie on the
    // long arc, at a yaw of -135.
    EXPECT_TRUE(sameRotation(slerp(a, -b, 0.5f), euler(0, 45, 0)));
    EXPECT_TRUE(sameRotation(slerp(a, b, 2.0f), b));
    EXPECT_TRUE(sameRotation(slerp(a, b, -1.0f), a));
    // Twice the way from 0 to 90 runs on to 180, which the clamped version cuts off at 90.
    EXPECT_TRUE(sameRotation(slerpUnclamped(a, b, 2.0f), euler(0, 180, 0), 1e-2));
    // Nearly equal rotations take the lerp path, which must still give a unit quaternion.
    EXPECT_TRUE(isUnit(slerp(a, euler(0, 1e-4f, 0), 0.3f)));
}

TEST(MathQuatLerp, IsNormalisedAndClamped) {
    const Quat a = euler(0, 0, 0);
    const Quat b = euler(0, 120, 0);
    for (float t : {-0.5f, 0.0f, 0.25f, 0.5f, 1.0f, 1.5f}) {
        const Quat q = lerp(a, b, t);
        EXPECT_TRUE(isUnit(q));
        // A normalised lerp does not turn at constant speed. At t = 0.25 it reaches about 27.8
        // degrees where slerp reaches 30, hence the loose limit there. At the ends and the middle
        // the two agree.
        EXPECT_TRUE(sameRotation(q, slerp(a, b, t), t == 0.25f ? 10.0 : 1e-3)) << t;
    }
    EXPECT_TRUE(sameRotation(lerp(a, -b, 0.5f), euler(0, 60, 0)));
}

TEST(MathTrs, ScalesThenRotatesThenMoves) {
    const Mat4 m = trs(Vec3(1, 2, 3), euler(0, 90, 0), Vec3(2, 1, 1));
    // Yaw takes (0, 0, 1) to (1, 0, 0), and the move adds (1, 2, 3).
    EXPECT_TRUE(near(Vec3(m * Vec4(0, 0, 1, 1)), Vec3(2, 2, 3)));
    // Scale makes x 2, yaw turns that to (0, 0, -2), and the move gives (1, 2, 1). Scaling after
    // the turn would leave z at 2, since the z scale is 1.
    EXPECT_TRUE(near(Vec3(m * Vec4(1, 0, 0, 1)), Vec3(1, 2, 1)));
    // With w = 0 the input is a direction and the translation drops out.
    EXPECT_TRUE(near(Vec3(m * Vec4(1, 0, 0, 0)), Vec3(0, 0, -2)));
}

} // namespace
} // namespace engine
