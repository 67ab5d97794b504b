/*
 * Converts between linear and sRGB-encoded values channel by channel, using a straight segment
 * near zero and a power curve above it.
 */
#include "engine/math/Color.h"

#include <cmath>

namespace engine {

float linearToGamma(float value) {
    // Negative values take this branch too, so pow never sees a negative base.
    if (value <= 0.0031308f) {
        return 12.92f * value;
    }
    return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

float gammaToLinear(float value) {
    if (value <= 0.04045f) {
        return value / 12.92f;
    }
    return std::pow((value + 0.055f) / 1.055f, 2.4f);
}

Color linearToGamma(Color color) {
    return Color(linearToGamma(color.r), linearToGamma(color.g), linearToGamma(color.b), color.a);
}

Color gammaToLinear(Color color) {
    return Color(gammaToLinear(color.r), gammaToLinear(color.g), gammaToLinear(color.b), color.a);
}

} // namespace engine
