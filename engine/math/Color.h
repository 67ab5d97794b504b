#pragma once
// Colour helpers. Colours are Vec4 (r, g, b, a) floats; lerp and distance are the Vec4 ones.

#include "engine/math/MathTypes.h"

namespace engine {

inline constexpr Color kColorWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kColorBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kColorClear{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Color kColorRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kColorGreen{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color kColorBlue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color kColorYellow{1.0f, 0.92f, 0.016f, 1.0f};
inline constexpr Color kColorGray{0.5f, 0.5f, 0.5f, 1.0f};

constexpr Color colorRGBA(float r, float g, float b, float a = 1.0f) { return Color(r, g, b, a); }

// The piecewise sRGB curve. Values above 1 (intensities) follow the power segment unclamped, so
// an emission colour can be brightened past white.
float linearToGamma(float value);
float gammaToLinear(float value);
// The curve applies to r, g and b; alpha is coverage, not light, and stays as it is.
Color linearToGamma(Color color);
Color gammaToLinear(Color color);

} // namespace engine
