#pragma once
#include "engine/core/Enum.h"

namespace engine {

// Easing curves for tweens: progress in [0, 1] in, eased progress out (0 at 0, 1 at 1;
// the Back curves overshoot in between).
ENGINE_ENUM(Ease, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine,
            InBack, OutBack, InOutBack)

float evaluateEase(Ease ease, float t);

} // namespace engine
