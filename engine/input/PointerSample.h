#pragma once
#include "engine/math/MathTypes.h"

namespace engine {

// One pointer (a finger, or the mouse's left button) as the widgets see it in one frame.
// At most one of pressed and released is set in a frame.
struct PointerSample {
    // The mouse's pointer id; fingers use their own ids, which are never negative.
    static constexpr int kMouseId = -1;

    int id = kMouseId;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};  // movement since the previous frame
    bool held = false; // down in this frame (false in the frame it is released)
    bool pressed = false;
    bool released = false;
    bool canceled = false; // released because the platform lost it, not by the user
};

} // namespace engine
