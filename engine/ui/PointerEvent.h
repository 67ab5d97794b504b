#pragma once
#include "engine/math/MathTypes.h"

namespace engine {

// A pointer event as a widget receives it. Fingers keep their own ids; the mouse's left
// button is PointerSample::kMouseId (-1). Positions are screen pixels, bottom-left origin.
struct PointerEvent {
    int pointerId = -1;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};         // movement since the previous frame (drag)
    Vec2 pressPosition{0.0f}; // where this pointer went down
};

} // namespace engine
