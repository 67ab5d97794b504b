/*
 * Routes mouse and touch events into the InputState passed with them and remembers which engine
 * finger ids are in use. A left press decides whether it counts as finger 0 or as a button, and
 * its release follows that choice. A touch finger keeps the id given at its down until its up or a
 * loss of focus.
 */
#include "engine/backend/PointerInput.h"

#include "engine/input/InputState.h"

namespace engine {

void PointerInput::mouseMoved(InputState& state, Vec2 position) {
    state.setMousePosition(position);
    if (mouseFinger_) state.moveTouch(kMouseFingerId, position);
}

void PointerInput::mouseButton(InputState& state, int button, bool down, Vec2 position, bool touchDevice) {
    if (button < 0 || button >= 3) return; // side buttons: the engine has none
    state.setMousePosition(position);
    if (button != 0) {
        state.setMouseButton(button, down);
        return;
    }
    if (down) {
        if (mouseFinger_) return; // a second press without a release: the device lost one
        bool zeroTaken = false;
        // Id 0 may already belong to a touch finger; the press then goes in as a plain button.
        for (const auto& [device, id] : fingers_) zeroTaken = zeroTaken || id == kMouseFingerId;
        if (!touchDevice && !zeroTaken) {
            mouseFinger_ = true;
            state.beginTouch(kMouseFingerId, position);
            return;
        }
        state.setMouseButton(0, true);
        return;
    }
    // The release goes by how the press was taken, not by touchDevice, so a touch screen attached
    // in between leaves no finger held.
    if (mouseFinger_) {
        mouseFinger_ = false;
        state.moveTouch(kMouseFingerId, position);
        state.endTouch(kMouseFingerId);
        return;
    }
    state.setMouseButton(0, false);
}

void PointerInput::mouseWheel(InputState& state, Vec2 delta) { state.addMouseScroll(delta); }

int PointerInput::freeFingerId() const {
    // With device fingers on ids 0 and 2 the result is 1; while the mouse is finger 0, the first
    // candidate is 1.
    for (int id = 0;; ++id) {
        if (mouseFinger_ && id == kMouseFingerId) continue;
        bool taken = false;
        for (const auto& [device, used] : fingers_) taken = taken || used == id;
        if (!taken) return id;
    }
}

void PointerInput::fingerDown(InputState& state, std::int64_t deviceFinger, Vec2 position) {
    if (auto it = fingers_.find(deviceFinger); it != fingers_.end()) {
        // Down twice without an up: the engine lifts it and puts it down again.
        state.beginTouch(it->second, position);
        return;
    }
    int id = freeFingerId();
    fingers_[deviceFinger] = id;
    state.beginTouch(id, position);
}

void PointerInput::fingerMoved(InputState& state, std::int64_t deviceFinger, Vec2 position) {
    auto it = fingers_.find(deviceFinger);
    if (it == fingers_.end()) return; // went down before the window had the focus
    state.moveTouch(it->second, position);
}

void PointerInput::fingerUp(InputState& state, std::int64_t deviceFinger, Vec2 position) {
    auto it = fingers_.find(deviceFinger);
    if (it == fingers_.end()) return;
    state.moveTouch(it->second, position);
    state.endTouch(it->second);
    fingers_.erase(it);
}

void PointerInput::focusLost(InputState& state) {
    state.releaseAll();
    mouseFinger_ = false;
    // With the map emptied, later moves and ups of fingers still on the glass find no entry and do
    // nothing.
    fingers_.clear();
}

} // namespace engine
