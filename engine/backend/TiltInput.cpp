/*
 * Turns arrow keys, Shift and a controller stick into an accelerometer reading. Each input method
 * records its own state in held_, shift_ or stick_, then calls update(), which works out the
 * reading from all three and passes it on when it changed. start() comes first, since update()
 * stays silent while the reading is still the one at rest.
 */
#include "engine/backend/TiltInput.h"

#include <cmath>

#include "engine/input/InputState.h"

namespace engine {

namespace {
// The order is shared with held_, which update() reads by number: 0 up, 1 down, 2 left, 3 right.
constexpr std::array<KeyCode, 4> kArrows{KeyCode::Up, KeyCode::Down, KeyCode::Left, KeyCode::Right};
} // namespace

void TiltInput::start(InputState& state) { state.setAcceleration(reading_); }

bool TiltInput::isArrow(KeyCode key) {
    for (KeyCode k : kArrows)
        if (k == key) return true;
    return false;
}

// Call only after isArrow() has said yes: any other key also gives 0, the slot of Up.
std::size_t TiltInput::slot(KeyCode key) {
    for (std::size_t i = 0; i < kArrows.size(); ++i)
        if (kArrows[i] == key) return i;
    return 0;
}

void TiltInput::arrow(InputState& state, KeyCode key, bool down) {
    if (!isArrow(key)) return;
    std::size_t i = slot(key);
    if (held_[i] == down) return; // key repeat
    held_[i] = down;
    // held_ is kept up even while Shift is down, so that shift() knows which keys to give back.
    if (!shift_) state.setKey(key, down);
    update(state);
}

void TiltInput::shift(InputState& state, bool down) {
    if (shift_ == down) return;
    shift_ = down;
    // Held arrows change hands: to the tilt while Shift is down, back to the game after.
    for (std::size_t i = 0; i < kArrows.size(); ++i)
        if (held_[i]) state.setKey(kArrows[i], !down);
    update(state);
}

void TiltInput::stick(InputState& state, Vec2 axes) {
    auto shape = [](float v) {
        // The dead zone cuts without rescaling, per axis: 0.1 becomes 0, while 0.2 stays 0.2. NaN
        // and infinity count as centred.
        if (!std::isfinite(v) || std::fabs(v) < kStickDeadZone) return 0.0f;
        return std::fmax(-1.0f, std::fmin(1.0f, v));
    };
    stick_ = Vec2(shape(axes.x), shape(axes.y));
    update(state);
}

void TiltInput::reset(InputState& state) {
    held_ = {};
    shift_ = false;
    stick_ = Vec2(0.0f);
    update(state);
}

void TiltInput::update(InputState& state) {
    Vec3 next = kRest;
    if (stick_ != Vec2(0.0f)) {
        next.x = stick_.x;
        next.y = stick_.y;
    } else if (shift_) {
        // Opposite arrows cancel out. Shift with Up and Right gives (0.5, 0.5, -1); z stays at its
        // resting value.
        next.x = kKeyTilt * (static_cast<float>(held_[3]) - static_cast<float>(held_[2]));
        next.y = kKeyTilt * (static_cast<float>(held_[0]) - static_cast<float>(held_[1]));
    }
    if (next == reading_) return;
    reading_ = next;
    state.setAcceleration(reading_);
}

} // namespace engine
