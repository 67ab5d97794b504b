#include "engine/math/Rotation.h"

#include "engine/math/Scalar.h"
#include "engine/math/Vector.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

namespace {

constexpr double kPiDouble = 3.14159265358979323846;
constexpr double kDegToRadDouble = kPiDouble / 180.0;
constexpr double kRadToDegDouble = 180.0 / kPiDouble;

// Built in double: euler(0, 90, 0) should send forward to right with no visible residue.
glm::dquat turnDegrees(double degrees, glm::dvec3 unitAxis) {
    return glm::angleAxis(degrees * kDegToRadDouble, unitAxis);
}

// Into [0, 360). A tiny negative angle wraps to just below 360, which can round to 360 in
// float; that is 0.
float wrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    const float narrowed = static_cast<float>(wrapped + 0.0); // + 0.0 turns -0 into 0
    return narrowed >= 360.0f ? 0.0f : narrowed;
}

// Below this cosine of the pitch, roll and yaw turn about the same axis: the yaw read from the
// matrix would be rounding noise, so the whole turn is read as yaw.
constexpr double kGimbalLockCosine = 1e-5;

} // namespace

Quat euler(float x, float y, float z) {
    const glm::dquat rotation = turnDegrees(y, glm::dvec3(0.0, 1.0, 0.0)) *
                                turnDegrees(x, glm::dvec3(1.0, 0.0, 0.0)) *
                                turnDegrees(z, glm::dvec3(0.0, 0.0, 1.0));
    return Quat(glm::normalize(rotation));
}

Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }

Vec3 eulerAngles(Quat q) {
    const glm::dquat rotation = glm::normalize(glm::dquat(q));
    // glm matrices are indexed [column][row].
    const glm::dmat3 m = glm::mat3_cast(rotation);
    const double m00 = m[0][0];
    const double m20 = m[0][2];
    const double m10 = m[0][1];
    const double m11 = m[1][1];
    const double m02 = m[2][0];
    const double m12 = m[2][1];
    const double m22 = m[2][2];

    // With R = Ry * Rx * Rz the middle row is (cos x sin z, cos x cos z, -sin x).
    const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const double pitch = std::atan2(-m12, cosPitch);
    double yaw = 0.0;
    double roll = 0.0;
    if (cosPitch < kGimbalLockCosine) {
        // Roll 0: the first column is then (cos y, 0, -sin y).
        yaw = std::atan2(-m20, m00);
    } else {
        yaw = std::atan2(m02, m22);
        // Roll from what remains after undoing yaw and pitch, rather than from the matrix: near
        // gimbal lock that absorbs any error in the yaw, so the angles still rebuild q exactly.
        const glm::dquat yawPitch = glm::angleAxis(yaw, glm::dvec3(0.0, 1.0, 0.0)) *
                                    glm::angleAxis(pitch, glm::dvec3(1.0, 0.0, 0.0));
        const glm::dquat rollOnly = glm::conjugate(yawPitch) * rotation;
        roll = 2.0 * std::atan2(rollOnly.z, rollOnly.w);
    }
    return Vec3(wrapDegrees(pitch * kRadToDegDouble), wrapDegrees(yaw * kRadToDegDouble),
                wrapDegrees(roll * kRadToDegDouble));
}

Quat angleAxis(float degrees, Vec3 axis) {
    const Vec3 unitAxis = normalizedOrZero(axis);
    // glm would give a non-unit quaternion for a zero axis, shrinking every vector it turns.
    if (unitAxis == kVec3Zero) {
        return kQuatIdentity;
    }
    return Quat(glm::normalize(turnDegrees(degrees, glm::dvec3(unitAxis))));
}

void toAngleAxis(Quat q, float& degrees, Vec3& axis) {
    const glm::dquat rotation = glm::normalize(glm::dquat(q));
    const glm::dvec3 vector(rotation.x, rotation.y, rotation.z);
    const double sinHalf = glm::length(vector);
    // atan2 rather than acos(w): acos loses the small angles.
    degrees = static_cast<float>(2.0 * std::atan2(sinHalf, rotation.w) * kRadToDegDouble);
    axis = sinHalf > 1e-12 ? Vec3(vector / sinHalf) : kVec3Right;
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 z = normalizedOrZero(forward);
    if (z == kVec3Zero) {
        return kQuatIdentity;
    }
    // Written out rather than glm's look-at quaternion: that one keeps a short right vector
    // unnormalised and returns a non-unit quaternion when forward is near up.
    const Vec3 right = glm::cross(normalizedOrZero(up), z);
    const float rightLength = glm::length(right);
    if (rightLength <= kEpsilon) {
        return fromToRotation(kVec3Forward, z);
    }
    const Vec3 x = right / rightLength;
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    const Vec3 a = normalizedOrZero(from);
    const Vec3 b = normalizedOrZero(to);
    if (a == kVec3Zero || b == kVec3Zero) {
        return kQuatIdentity;
    }
    const float cosine = glm::dot(a, b);
    if (cosine < -1.0f + 1e-5f) {
        // Any perpendicular axis does; pick a deterministic one.
        const Vec3 axis = orthogonalTo(a);
        return Quat(0.0f, axis.x, axis.y, axis.z);
    }
    // The quaternion halfway between identity and the full turn: (1 + cos, a x b) normalised.
    const Vec3 c = glm::cross(a, b);
    return glm::normalize(Quat(1.0f + cosine, c.x, c.y, c.z));
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    const float between = angle(from, to);
    const float step = std::fmax(maxDegrees, 0.0f);
    if (between <= step) {
        return to;
    }
    return slerpUnclamped(from, to, step / between);
}

float angle(Quat a, Quat b) {
    const float cosine = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (cosine > 1.0f - 1e-6f) {
        return 0.0f;
    }
    return 2.0f * std::acos(std::fmin(cosine, 1.0f)) * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

Quat slerpUnclamped(Quat a, Quat b, float t) {
    // glm's slerp takes the shorter way and falls back to a lerp for nearly equal rotations,
    // but leaves that lerp unnormalised.
    return glm::normalize(glm::slerp(a, b, t));
}

Quat lerp(Quat a, Quat b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

Quat lerpUnclamped(Quat a, Quat b, float t) {
    if (glm::dot(a, b) < 0.0f) {
        b = -b;
    }
    return glm::normalize(a * (1.0f - t) + b * t);
}

Vec3 rotate(Quat q, Vec3 v) { return q * v; }

Mat4 trs(Vec3 position, Quat rotation, Vec3 scale) {
    const Mat4 identity(1.0f);
    return glm::translate(identity, position) * glm::mat4_cast(rotation) *
           glm::scale(identity, scale);
}

} // namespace engine
