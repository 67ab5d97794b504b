#pragma once
// Rotations: Euler angles, axis-angle, look and from-to rotations, interpolation and turning.
// All angles are in degrees. Every function returns a unit quaternion, also for degenerate input
// (zero vectors, zero axes), so a bad direction never shrinks or poisons a pose.

#include "engine/math/MathTypes.h"

namespace engine {

// Euler angles (x, y, z) compose as yaw(y) * pitch(x) * roll(z): a vector is rolled about
// forward first, then pitched about right, then yawed about up. Positive pitch turns forward
// downwards: euler(90, 0, 0) * forward = down. (glm's quat(vec3) uses another order.)
Quat euler(float x, float y, float z);
Quat euler(Vec3 degrees);
// Angles that euler() turns back into q, each in [0, 360); the pitch lies in [0, 90] or
// [270, 360). At gimbal lock (pitch +-90) roll and yaw turn about the same axis; the whole turn
// is then read as yaw and roll is 0.
Vec3 eulerAngles(Quat q);

// Rotation of degrees about axis, which need not be unit length. A zero axis gives the identity.
Quat angleAxis(float degrees, Vec3 axis);
// Inverse of angleAxis: angleAxis(degrees, axis) == q, degrees in [0, 360]. The identity gives
// 0 degrees about world right.
void toAngleAxis(Quat q, float& degrees, Vec3& axis);

// Left-handed look rotation: forward goes to +z, up stays as close to up as it can. A zero
// forward gives the identity; a forward parallel to up gives the shortest rotation from +z, so
// lookRotation(f) * (0, 0, 1) is the direction of f for every non-zero f.
Quat lookRotation(Vec3 forward, Vec3 up = kVec3Up);
// Shortest rotation turning from's direction into to's. Opposite directions turn 180 degrees
// about orthogonalTo(from); a zero vector gives the identity.
Quat fromToRotation(Vec3 from, Vec3 to);
// Turns from towards to by at most maxDegrees, landing exactly on to when closer; a negative
// maxDegrees turns nothing.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
// Angle between two rotations in [0, 180]. Below about 0.16 degrees it reads 0: the dot product
// of float quaternions cannot resolve finer turns.
float angle(Quat a, Quat b);

// Interpolation along the shorter way round; t clamped to [0, 1] unless the name says otherwise.
Quat slerp(Quat a, Quat b, float t);
Quat slerpUnclamped(Quat a, Quat b, float t);
// Normalised linear interpolation: cheaper than slerp, not constant speed.
Quat lerp(Quat a, Quat b, float t);
Quat lerpUnclamped(Quat a, Quat b, float t);

// q * v, named for readability at call sites.
Vec3 rotate(Quat q, Vec3 v);
// Translation * rotation * scale: scale first, then rotate, then move.
Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);

} // namespace engine
