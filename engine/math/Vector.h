#pragma once
// Vector helpers on top of glm: interpolation, stepping towards a target, angles, projections
// and normalising that never produces NaN.

#include <cmath>

#include "engine/math/MathTypes.h"

namespace engine {

// Interpolation; t clamped to [0, 1] unless the name says otherwise. The colour lerp is the Vec4
// one, per channel.
Vec2 lerp(Vec2 a, Vec2 b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec4 lerp(Vec4 a, Vec4 b, float t);
Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t);
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t);
// Turns a's direction towards b's along the great circle while the length goes linearly from
// |a| to |b|. Opposite directions turn about the axis orthogonalTo(a) picks.
Vec3 slerp(Vec3 a, Vec3 b, float t);
Vec3 slerpUnclamped(Vec3 a, Vec3 b, float t);

// Stepping towards a target.

// Moves by at most maxDelta along the straight line; lands exactly on target when closer.
Vec2 moveTowards(Vec2 current, Vec2 target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
// Turns current's direction towards target's by at most maxRadians (in their common plane,
// landing exactly on it when closer) while its length moves towards target's length by at most
// maxMagnitudeDelta. When either vector is (near) zero only the length moves, so a mover that
// has just landed on its waypoint keeps its heading. Exactly opposite vectors turn about
// orthogonalTo(current): world up for a horizontal heading, so a U-turn yaws in the play plane.
// A negative maxRadians turns nothing.
Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadians, float maxMagnitudeDelta);
// Spring towards target (see the scalar smoothDamp); maxSpeed limits the length of the approach
// velocity. A deltaTime of 0 or less returns current and keeps velocity.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);

// Angles in degrees.

// Unsigned angle in [0, 180]; 0 when either vector is zero.
float angle(Vec3 from, Vec3 to);
// angle(from, to), positive when turning from -> to is a positive turn about axis (cross(from, to)
// points along axis), negative otherwise.
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);

// Projections and lengths.

// Component of v along onNormal (which need not be unit length); zero for a zero normal.
Vec3 project(Vec3 v, Vec3 onNormal);
// v without its component along normal.
Vec3 projectOnPlane(Vec3 v, Vec3 normal);
// Mirror direction off a surface with unit normal n.
Vec3 reflect(Vec3 direction, Vec3 normal);
Vec2 clampMagnitude(Vec2 v, float maxLength);
Vec3 clampMagnitude(Vec3 v, float maxLength);
// Unit vector, or zero when the length is kEpsilon or less.
Vec2 normalizedOrZero(Vec2 v);
Vec3 normalizedOrZero(Vec3 v);
// No component is infinite or NaN. Inline: every query checks its input with it.
inline bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A unit vector perpendicular to unit vector v, chosen deterministically: world up made
// perpendicular to v, or world right when v is vertical.
Vec3 orthogonalTo(Vec3 v);

} // namespace engine
