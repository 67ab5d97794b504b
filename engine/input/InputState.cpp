/*
 * Turns device writes into the input state that one frame sees. The setters append to one queue,
 * and sample() drains it from the front through apply(), which changes the held keys, buttons,
 * fingers, pointer position, scroll and acceleration. When apply() refuses a write, that write and
 * those behind it stay queued, so order is kept across samples. releaseAll() goes through the same
 * queue instead of touching the applied state.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/log/Log.h"

namespace engine {

namespace {
// The group keeps equal codes apart: key 1, button 1 and finger 1 are three channels, so a change
// to one does not hold back the others.
constexpr int kKeyGroup = 0;
constexpr int kButtonGroup = 1;
constexpr int kFingerGroup = 2;
} // namespace

void InputState::setKey(KeyCode key, bool down) { queue_.push_back({Kind::Key, static_cast<int>(key), down, {}}); }

void InputState::setMouseButton(int button, bool down) {
    // apply() and releaseAll() index the button array with the queued code unchecked, so a button
    // out of range must be stopped here.
    if (button < 0 || button >= kMouseButtons) {
        Log::warning("Mouse button " + std::to_string(button) + " does not exist (0 left, 1 right, 2 middle)");
        return;
    }
    queue_.push_back({Kind::Button, button, down, {}});
}

void InputState::setMousePosition(Vec2 position) { queue_.push_back({Kind::MouseMove, 0, false, Vec3(position, 0.0f)}); }

void InputState::addMouseScroll(Vec2 delta) { queue_.push_back({Kind::Scroll, 0, false, Vec3(delta, 0.0f)}); }

void InputState::beginTouch(int fingerId, Vec2 position) {
    queue_.push_back({Kind::TouchBegin, fingerId, false, Vec3(position, 0.0f)});
}

void InputState::moveTouch(int fingerId, Vec2 position) {
    queue_.push_back({Kind::TouchMove, fingerId, false, Vec3(position, 0.0f)});
}

// For a lift the flag carries whether the touch was canceled, not a down state.
void InputState::endTouch(int fingerId, bool canceled) { queue_.push_back({Kind::TouchEnd, fingerId, canceled, {}}); }

void InputState::setAcceleration(Vec3 reading) { queue_.push_back({Kind::Acceleration, 0, false, reading}); }

// Releases are added behind the waiting writes, so a press still in the queue is seen before its
// release. With W held, and W up and Space down queued, only Space gets a release here.
void InputState::releaseAll() {
    // What will be held once the queue has drained decides what to release.
    FlatSet<int> keys = keys_;
    auto buttons = buttons_;
    std::map<int, bool> fingers;
    // A finger already lifted is gone at the next sample; ending it again would only log a
    // warning.
    for (const Finger& f : fingers_)
        if (!f.ended) fingers[f.id] = true;
    for (const Write& w : queue_) {
        switch (w.kind) {
        case Kind::Key:
            if (w.flag) keys.insert(w.code);
            else keys.erase(w.code);
            break;
        case Kind::Button: buttons[static_cast<std::size_t>(w.code)] = w.flag; break;
        case Kind::TouchBegin: fingers[w.code] = true; break;
        case Kind::TouchEnd: fingers.erase(w.code); break;
        default: break;
        }
    }
    for (int k : keys) setKey(static_cast<KeyCode>(k), false);
    for (int b = 0; b < kMouseButtons; ++b)
        if (buttons[static_cast<std::size_t>(b)]) setMouseButton(b, false);
    for (const auto& [id, down] : fingers)
        if (down) endTouch(id, true);
}

bool InputState::mouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && buttons_[static_cast<std::size_t>(button)];
}

// The pointer goes stale once fingers_ gains or loses an element.
InputState::Finger* InputState::finger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

void InputState::sample() {
    // Lifted fingers stay listed for one sample so readers can see the lift. Dropping them before
    // the queue is read also frees their ids for a waiting touch.
    std::erase_if(fingers_, [](const Finger& f) { return f.ended; });
    for (Finger& f : fingers_) {
        f.began = false;
        f.previous = f.position;
    }
    scroll_ = Vec2(0.0f);

    // With W down, W up and Space down queued, this sample takes only W down. The next takes the
    // other two.
    changed_.clear();
    std::size_t taken = 0;
    while (taken < queue_.size() && apply(queue_[taken], changed_)) ++taken;
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
}

bool InputState::apply(const Write& w, FlatSet<Channel>& changed) {
    switch (w.kind) {
    case Kind::Key: {
        // A write that changes nothing is used up without claiming the channel, so a repeated key
        // down never stalls the queue.
        if (key(static_cast<KeyCode>(w.code)) == w.flag) return true;
        if (!changed.insert({kKeyGroup, w.code})) return false;
        if (w.flag) keys_.insert(w.code);
        else keys_.erase(w.code);
        return true;
    }
    case Kind::Button: {
        bool& held = buttons_[static_cast<std::size_t>(w.code)];
        if (held == w.flag) return true;
        if (!changed.insert({kButtonGroup, w.code})) return false;
        held = w.flag;
        return true;
    }
    // The last position wins, while scroll adds up: steps of 1 and 2 in one sample read as 3.
    case Kind::MouseMove: mouse_ = Vec2(w.value); return true;
    case Kind::Scroll: scroll_ += Vec2(w.value); return true;
    case Kind::Acceleration: acceleration_ = w.value; return true;
    case Kind::TouchBegin: {
        if (changed.count({kFingerGroup, w.code})) return false;
        changed.insert({kFingerGroup, w.code});
        // Returning false keeps this same write at the front of the queue. The next sample erases
        // the lifted finger, then this write adds it afresh.
        if (Finger* f = finger(w.code)) {
            // Lifted now; the new touch goes down at the next sample.
            f->ended = true;
            return false;
        }
        Finger f;
        f.id = w.code;
        f.position = f.previous = Vec2(w.value);
        f.began = true;
        fingers_.push_back(f);
        return true;
    }
    // Moves claim no channel, so several in one sample collapse into the last, and previous still
    // holds the position from the sample's start.
    case Kind::TouchMove: {
        Finger* f = finger(w.code);
        if (!f || f->ended) {
            Log::warning("Touch " + std::to_string(w.code) + " moved but is not down; ignored");
            return true;
        }
        f->position = Vec2(w.value);
        return true;
    }
    case Kind::TouchEnd: {
        Finger* f = finger(w.code);
        if (!f || f->ended) {
            Log::warning("Touch " + std::to_string(w.code) + " lifted but is not down; ignored");
            return true;
        }
        // A finger that went down in this sample is lifted in the next, so a quick tap still shows
        // its start.
        if (changed.count({kFingerGroup, w.code})) return false;
        changed.insert({kFingerGroup, w.code});
        f->ended = true;
        f->canceled = w.flag;
        return true;
    }
    }
    return true;
}

} // namespace engine
