/*
 * Stateless vector versions of the scalar helpers, built on glm. slerp and rotateTowards treat
 * direction and length apart: unit vectors give the angle and axis, and the length changes as a
 * plain number. Where a near-zero length would spoil a division, slerp falls back to a straight
 * line, while project and normalizedOrZero give zero. orthogonalTo supplies the axis when opposite
 * directions leave the cross product useless.
 */
#include "engine/math/Vector.h"

#include "engine/math/Scalar.h"
#include "engine/math/Spring.h"
#include "engine/math/TurnTowards.h"

#include <cmath>

namespace engine {

namespace {

// Directions closer than this (as 1 - |cos|) count as parallel or opposite: the cross product
// of such vectors is mostly rounding noise and no axis can be taken from it.
constexpr float kParallelDot = 1.0f - 1e-5f;

Quat turnRadians(float radians, Vec3 unitAxis) { return glm::angleAxis(radians, unitAxis); }

template <typename V>
V moveTowardsAlongLine(V current, V target, float maxDelta) {
    const V toTarget = target - current;
    const float distance = glm::length(toTarget);
    // The second test matters for a negative maxDelta, where a distance of 0 would pass the first
    // and be divided by.
    if (distance <= maxDelta || distance == 0.0f) {
        return target;
    }
    return current + toTarget / distance * maxDelta;
}

} // namespace

Vec2 lerp(Vec2 a, Vec2 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
Vec4 lerp(Vec4 a, Vec4 b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }

Vec3 slerp(Vec3 a, Vec3 b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

Vec3 slerpUnclamped(Vec3 a, Vec3 b, float t) {
    const float lengthA = glm::length(a);
    const float lengthB = glm::length(b);
    if (lengthA <= kEpsilon || lengthB <= kEpsilon) {
        return lerpUnclamped(a, b, t);
    }
    const Vec3 unitA = a / lengthA;
    const Vec3 unitB = b / lengthB;
    // Rounding can push the dot product just past 1, where acos returns NaN.
    const float cosine = clamp(glm::dot(unitA, unitB), -1.0f, 1.0f);
    // Nearly parallel vectors give no usable axis, and over so small an angle the straight line is
    // close to the arc.
    if (cosine > kParallelDot) {
        return lerpUnclamped(a, b, t);
    }
    const Vec3 axis =
        cosine < -kParallelDot ? orthogonalTo(unitA) : glm::normalize(glm::cross(unitA, unitB));
    // The cross product order makes a positive angle turn from a towards b. From (2, 0, 0) to (0,
    // 4, 0), t = 0.5 turns 45 degrees and gives length 3.
    const Vec3 direction = turnRadians(std::acos(cosine) * t, axis) * unitA;
    return direction * lerpUnclamped(lengthA, lengthB, t);
}

Vec2 moveTowards(Vec2 current, Vec2 target, float maxDelta) { return moveTowardsAlongLine(current, target, maxDelta); }

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) { return moveTowardsAlongLine(current, target, maxDelta); }

Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitudeDelta) {
    return TurnTowards(maxRadians, maxMagnitudeDelta)(current, target);
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    // Limits the length of the change and keeps its direction, unlike a clamp per component.
    const Vec3 output = springStep(current, target, velocity, smoothTime, deltaTime, maxSpeed,
                                   [](Vec3 change, float maxChange) { return clampMagnitude(change, maxChange); });
    // Past the target means the step went beyond the plane through the target that faces the
    // start: stop there.
    if (glm::dot(target - current, output - target) > 0.0f) {
        velocity = kVec3Zero;
        return target;
    }
    return output;
}

float angle(Vec3 from, Vec3 to) {
    // Double keeps the cosine of small angles from collapsing to 1.
    const glm::dvec3 a(from);
    const glm::dvec3 b(to);
    const double lengths = glm::length(a) * glm::length(b);
    // Guards the division below against zero vectors.
    if (lengths < 1e-15) {
        return 0.0f;
    }
    const double cosine = glm::clamp(glm::dot(a, b) / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * (180.0 / 3.14159265358979323846));
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    const float unsignedAngle = angle(from, to);
    // sign gives 1 for 0, so parallel vectors, or an axis lying in their plane, yield the positive
    // angle.
    return unsignedAngle * sign(glm::dot(axis, glm::cross(from, to)));
}

Vec3 project(Vec3 v, Vec3 onNormal) {
    const float lengthSquared = glm::dot(onNormal, onNormal);
    if (lengthSquared < kEpsilon * kEpsilon) {
        return kVec3Zero;
    }
    // Dividing by the squared length makes up for a normal that is not unit: (3, 4, 0) onto (0, 2,
    // 0) scales it by 8 / 4 and gives (0, 4, 0).
    return onNormal * (glm::dot(v, onNormal) / lengthSquared);
}

// A near-zero normal projects to zero, so v comes back unchanged.
Vec3 projectOnPlane(Vec3 v, Vec3 normal) { return v - project(v, normal); }

Vec3 reflect(Vec3 direction, Vec3 normal) { return glm::reflect(direction, normal); }

Vec2 clampMagnitude(Vec2 v, float maxLength) {
    const float length = glm::length(v);
    // With maxLength of 0 or more, a zero vector never reaches the division.
    if (length > maxLength) {
        return v * (maxLength / length);
    }
    return v;
}

Vec3 clampMagnitude(Vec3 v, float maxLength) {
    const float length = glm::length(v);
    if (length > maxLength) {
        return v * (maxLength / length);
    }
    return v;
}

Vec2 normalizedOrZero(Vec2 v) {
    const float length = glm::length(v);
    // A NaN length fails the comparison and gives zero as well.
    return length > kEpsilon ? v / length : kVec2Zero;
}

Vec3 normalizedOrZero(Vec3 v) {
    const float length = glm::length(v);
    return length > kEpsilon ? v / length : kVec3Zero;
}

Vec3 orthogonalTo(Vec3 v) {
    // Subtracting the part of up that lies along v is exact only for a unit v.
    Vec3 axis = kVec3Up - v * glm::dot(v, kVec3Up);
    // The squared length left over is the squared sine of the angle between v and the vertical, so
    // right takes over within about 0.001 radians of straight up or down, before normalize would
    // magnify rounding noise.
    if (glm::dot(axis, axis) < 1e-6f) {
        axis = kVec3Right - v * glm::dot(v, kVec3Right);
    }
    return glm::normalize(axis);
}

} // namespace engine
