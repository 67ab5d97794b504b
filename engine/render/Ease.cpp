/*
 * Turns tween progress into eased progress with one closed formula per curve, keeping no state
 * between calls. Input is used as given, without clamping, so the end values hold only at t = 0
 * and t = 1.
 */
#include "engine/render/Ease.h"

#include <cmath>

#include "engine/math/MathTypes.h"

namespace engine {

namespace {
// How far the Back curves pull past their ends (about 10 %).
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
} // namespace

float evaluateEase(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        // Both halves give 0.5 at t = 0.5, so the curve has no jump where the formula changes.
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        const float u = 1.0f - t;
        return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
        return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(t * kPi));
    case Ease::InBack:
        return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
        // u runs from -1 to 0, which mirrors InBack: at t = 0 the bracket is -1 and the result 0.
        const float u = t - 1.0f;
        return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
    case Ease::InOutBack: {
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
        }
        const float u = 2.0f * t - 2.0f;
        return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
    }
    }
    // Reached only by a value that matches no case; it eases linearly.
    return t;
}

} // namespace engine
