#pragma once
// Scalar helpers: clamping, interpolation, angle arithmetic in degrees, damping, rounding and
// the explicit 32-bit integer arithmetic that game rules are written in.

#include "engine/math/MathTypes.h"

#include <cstdint>

namespace engine {

// Clamping and interpolation.

// A value below min becomes min, else a value above max becomes max. Written as exactly these two
// tests so that a reversed range (min > max, e.g. a mirrored bound) is well defined: min wins.
float clamp(float value, float min, float max);
int clamp(int value, int min, int max);
float clamp01(float value);
// 1 for zero and positive values, -1 otherwise.
float sign(float value);

// t is clamped to [0, 1].
float lerp(float a, float b, float t);
float lerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);
// Hermite ease between from and to; t clamped to [0, 1].
float smoothStep(float from, float to, float t);
// Moves by at most maxDelta and lands exactly on target when closer than that.
float moveTowards(float current, float target, float maxDelta);

// Wrapping.

// t - floor(t / length) * length, clamped to [0, length] because the subtraction can round up to
// length itself for tiny negative t. A length of 0 or less gives 0 instead of NaN.
float repeat(float t, float length);
// Same in double, for products of long game times with speeds (float loses the fraction).
double repeat(double t, double length);
// Triangle wave: 0 at t = 0, length at t = length, back to 0 at 2 * length.
float pingPong(float t, float length);

// Angles in degrees.

// Shortest signed turn from current to target, in (-180, 180].
float deltaAngle(float current, float target);
float moveTowardsAngle(float current, float target, float maxDelta);
// Interpolates along the shortest turn; t clamped to [0, 1].
float lerpAngle(float a, float b, float t);
// Brings angle into (-360, 360) (keeping its sign), then clamps it to [min, max].
float clampAngle(float angle, float min, float max);

// Damping.

// Critically damped spring towards target, reaching it in about smoothTime seconds and never
// overshooting. velocity is the caller's state between calls. maxSpeed limits the approach speed.
// A deltaTime of 0 or less returns current and keeps velocity (the spring's overshoot test
// would otherwise divide 0 by 0).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
// As smoothDamp, along the shortest turn to target (degrees).
float smoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = kInfinity);

// Rounding.

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float roundHalfEven(float value);
// Float to int conversions saturate: NaN gives 0, values beyond the int range give its ends.
// A plain cast is undefined for those, and content can produce them (a division by zero).
int roundToInt(float value); // halves to even
int floorToInt(float value);
int ceilToInt(float value);
int truncToInt(float value); // toward zero

// Equality within a relative tolerance of 1e-6, with an absolute floor of 1e-6 near zero.
bool approximately(float a, float b);

// 32-bit integer arithmetic with defined overflow; signed overflow is undefined in C++.

std::int32_t wrappingAdd(std::int32_t a, std::int32_t b);
std::int32_t wrappingSub(std::int32_t a, std::int32_t b);
std::int32_t wrappingMul(std::int32_t a, std::int32_t b);
std::int32_t saturatingAdd(std::int32_t a, std::int32_t b);
std::int32_t saturatingSub(std::int32_t a, std::int32_t b);

} // namespace engine
