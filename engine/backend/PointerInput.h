#pragma once
#include <cstdint>
#include <map>

#include "engine/math/MathTypes.h"

namespace engine {

class InputState;

// Turns the window's mouse and touch screen into the engine's mouse and fingers. Positions
// arrive in screen pixels (origin at the bottom left).
//
// Without a touch device the left mouse button stands in for finger 0, so a desktop plays
// the touch controls. The left button is then not written as the mouse's own button as well:
// the widgets take the mouse and every finger as separate pointers, and one press seen twice
// would click a button twice. Game code loses nothing, since the input system reports the
// first finger as the mouse with its left button held.
//
// Touch-screen fingers get the smallest free engine id, so ids stay small and the first finger
// down is finger 0, as on a phone.
class PointerInput {
public:
    void mouseMoved(InputState& state, Vec2 position);
    // button: 0 left, 1 right, 2 middle. `touchDevice`: a touch screen is attached.
    void mouseButton(InputState& state, int button, bool down, Vec2 position, bool touchDevice);
    void mouseWheel(InputState& state, Vec2 delta);

    void fingerDown(InputState& state, std::int64_t deviceFinger, Vec2 position);
    void fingerMoved(InputState& state, std::int64_t deviceFinger, Vec2 position);
    void fingerUp(InputState& state, std::int64_t deviceFinger, Vec2 position);

    // The window lost the focus: everything held is let go (fingers canceled).
    void focusLost(InputState& state);

    bool mouseIsFinger() const { return mouseFinger_; }
    int fingersDown() const { return static_cast<int>(fingers_.size()); }

private:
    static constexpr int kMouseFingerId = 0;
    int freeFingerId() const;

    bool mouseFinger_ = false;            // the left button is down as finger 0
    std::map<std::int64_t, int> fingers_; // device finger -> engine finger id
};

} // namespace engine
