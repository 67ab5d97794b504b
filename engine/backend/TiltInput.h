#pragma once
#include <array>

#include "engine/input/KeyCode.h"
#include "engine/math/MathTypes.h"

namespace engine {

class InputState;

// The accelerometer on a desktop. At rest the device lies flat, screen up: gravity along -z.
// Shift with an arrow key tilts it by half a g toward that arrow (x to the screen's right, y to
// its top); while Shift is held the arrows tilt only and do not reach the game as keys. A game
// controller's left stick tilts by up to one g and wins over the keys while it is off centre.
// Every other key goes to the game as it is; this class only sees the arrows and Shift.
class TiltInput {
public:
    static constexpr float kKeyTilt = 0.5f;
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr Vec3 kRest{0.0f, 0.0f, -1.0f};

    // Writes the reading at rest; call once when the window opens.
    void start(InputState& state);
    static bool isArrow(KeyCode key);
    // An arrow key went down or up; the key reaches the game only while Shift is not held.
    void arrow(InputState& state, KeyCode key, bool down);
    // Either Shift key (the caller writes the Shift key itself to the game as usual).
    void shift(InputState& state, bool down);
    // The left stick, each axis in [-1, 1], y toward the top.
    void stick(InputState& state, Vec2 axes);
    // Focus loss: the arrows and Shift are let go, the stick is centred, the device at rest.
    void reset(InputState& state);

    Vec3 reading() const { return reading_; }

private:
    void update(InputState& state);
    static std::size_t slot(KeyCode key);

    std::array<bool, 4> held_{}; // physical state of Up, Down, Left, Right
    bool shift_ = false;
    Vec2 stick_{0.0f};
    Vec3 reading_ = kRest;
};

} // namespace engine
