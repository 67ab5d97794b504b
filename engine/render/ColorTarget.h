#pragma once
#include "engine/math/MathTypes.h"

namespace engine {

// A component with one tint that animations may drive (a sprite's colour, a UI
// image's colour). Tweens of colour look for it on their object first.
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color targetColor() const = 0;
    virtual void setTargetColor(Color color) = 0;
};

} // namespace engine
