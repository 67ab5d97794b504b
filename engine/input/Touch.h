#pragma once
#include "engine/core/Enum.h"
#include "engine/math/MathTypes.h"

namespace engine {

// Where a finger is in its life during one frame. A finger lifted (or lost) since the last
// frame is still listed for one frame, as Ended (or Canceled), so its release is never missed.
ENGINE_ENUM(TouchPhase, Began, Moved, Stationary, Ended, Canceled)

// One finger on the screen as the current frame sees it. Positions are in pixels with the
// origin at the bottom left.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.0f};
    // Movement since the previous frame; zero in the frame the finger went down.
    Vec2 deltaPosition{0.0f};
};

} // namespace engine
