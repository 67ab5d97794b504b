#pragma once
// The engine's vector, rotation and colour types and the constants every area shares.
//
// World convention: y up, left-handed. A positive angle about world up turns world forward
// (0, 0, 1) towards world right (1, 0, 0); angles handed to the engine are in degrees unless a
// function says radians.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <limits>

namespace engine {

// Timers and counters rely on exact single-precision behaviour (a value counted down in steps of
// 0.1 must reach zero on the same tick on every machine), so the build must not use fast-math or
// a non-IEEE float.
static_assert(std::numeric_limits<float>::is_iec559, "float must be IEEE 754 single precision");

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4; // r, g, b, a; linear unless a function says otherwise

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Lengths at or below this count as zero: normalising them would only amplify noise.
inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr Vec2 kVec2Zero{0.0f, 0.0f};
inline constexpr Vec2 kVec2One{1.0f, 1.0f};

inline constexpr Vec3 kVec3Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVec3One{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 kVec3Up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kVec3Down{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 kVec3Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVec3Left{-1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVec3Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kVec3Back{0.0f, 0.0f, -1.0f};

// glm's quaternion constructor takes (w, x, y, z).
inline const Quat kQuatIdentity{1.0f, 0.0f, 0.0f, 0.0f};

} // namespace engine
