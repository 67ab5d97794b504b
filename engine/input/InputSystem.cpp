/*
 * Builds one frame's view of keys, mouse, touches, named axes and buttons from the raw state.
 * frameBegin() saves the old values, samples, lists the touches, merges the mouse finger into the
 * mouse, smooths the key axes and lists the pointers, and each step reads what earlier ones left.
 * The queries change nothing: they compare current with previous values to find presses and
 * releases, so answers hold until the next frameBegin().
 */
#include "engine/input/InputSystem.h"

#include <string>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/Scalar.h"

namespace engine {

namespace {
constexpr float kAxisSensitivity = 3.0f;
constexpr float kAxisGravity = 3.0f;
constexpr float kMouseAxisScale = 0.1f;
} // namespace

const std::array<InputSystem::KeyAxis, 2> InputSystem::kKeyAxes{{
    {"Horizontal", {KeyCode::A, KeyCode::Left}, {KeyCode::D, KeyCode::Right}},
    {"Vertical", {KeyCode::S, KeyCode::Down}, {KeyCode::W, KeyCode::Up}},
}};

// A mouse button of -1 means the name has a key only; buttonHeld() tests for it before indexing.
const std::array<InputSystem::NamedButton, 4> InputSystem::kButtons{{
    {"Fire1", KeyCode::LeftCtrl, 0},
    {"Fire2", KeyCode::LeftAlt, 1},
    {"Fire3", KeyCode::LeftShift, 2},
    {"Jump", KeyCode::Space, -1},
}};

void InputSystem::frameBegin() {
    // These copies must come before sample(). Taken after it, current and previous keys would
    // match and no press or release would show.
    previousKeys_ = state_.keys();
    previousButtons_ = buttons_;
    previousMouse_ = mouse_;
    // The real mouse is saved apart from buttons_ and mouse_, which may hold the finger's values,
    // because samplePointers() needs the edges of the mouse alone.
    previousRealLeftHeld_ = state_.mouseButton(0);
    previousRealMouse_ = state_.mousePosition();

    state_.sample();
    sampleTouches();

    for (int b = 0; b < InputState::kMouseButtons; ++b) buttons_[static_cast<std::size_t>(b)] = state_.mouseButton(b);
    mouse_ = state_.mousePosition();
    // In the frame it lifts, the finger still sets the position but no longer holds the button.
    // The release is therefore reported where the finger left, unless the real left button is down
    // too.
    if (mouseFinger_) {
        for (const Touch& t : touches_) {
            if (t.fingerId != *mouseFinger_) continue;
            mouse_ = t.position;
            if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) buttons_[0] = true;
        }
    }

    // Unscaled time keeps axis response independent of the game's time scale. A frame of 0.1 s
    // moves a value by up to 0.3, so a held key takes it from 0 to 0.3, 0.6, 0.9 and then 1.
    float dt = world().clock().unscaledDeltaTime();
    for (std::size_t i = 0; i < kKeyAxes.size(); ++i) {
        float target = keyAxisRaw(kKeyAxes[i]);
        float& value = smoothed_[i];
        if (target != 0.0f) {
            // Going from 0.6 to the opposite key starts at 0 and reaches -0.3 in a 0.1 s frame,
            // instead of passing through 0.3. Holding both directions gives target 0 and takes the
            // slower fall below.
            if (value != 0.0f && sign(value) != sign(target)) value = 0.0f;
            value = moveTowards(value, target, kAxisSensitivity * dt);
        } else {
            value = moveTowards(value, 0.0f, kAxisGravity * dt);
        }
    }

    samplePointers();
}

// Phases come from the finger's flags, with began tested first. A finger that began and also moved
// within one sample is thus reported as Began.
void InputSystem::sampleTouches() {
    touches_.clear();
    bool mouseFingerListed = false;
    bool anyHeldBefore = false;
    for (const InputState::Finger& f : state_.fingers()) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        if (f.began) {
            t.phase = TouchPhase::Began;
        } else {
            // Lifted fingers count here too, so a finger landing in the same sample as another's
            // lift does not become the mouse.
            anyHeldBefore = true;
            t.deltaPosition = f.position - f.previous;
            if (f.ended) t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            else t.phase = t.deltaPosition != Vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        if (mouseFinger_ && *mouseFinger_ == f.id) mouseFingerListed = true;
        touches_.push_back(t);
    }
    // The role outlives the lift by one sample, because the lifted finger is still listed then. A
    // second finger that was already down does not inherit it; a new first touch is needed.
    if (!mouseFingerListed) mouseFinger_.reset();
    if (!mouseFinger_ && !anyHeldBefore && !touches_.empty()) mouseFinger_ = touches_.front().fingerId;
}

void InputSystem::samplePointers() {
    pointers_.clear();
    for (const Touch& t : touches_) {
        PointerSample p;
        p.id = t.fingerId;
        p.position = t.position;
        p.delta = t.deltaPosition;
        p.pressed = t.phase == TouchPhase::Began;
        p.released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        p.canceled = t.phase == TouchPhase::Canceled;
        p.held = !p.released;
        pointers_.push_back(p);
    }
    // The mouse entry is added even when nothing is pressed, so the list is never empty after a
    // frame has begun and the mouse comes last. It reads the raw state, so a finger acting as the
    // mouse is not counted twice.
    PointerSample m;
    m.id = PointerSample::kMouseId;
    m.position = state_.mousePosition();
    m.delta = m.position - previousRealMouse_;
    m.held = state_.mouseButton(0);
    m.pressed = m.held && !previousRealLeftHeld_;
    m.released = !m.held && previousRealLeftHeld_;
    pointers_.push_back(m);
}

bool InputSystem::key(KeyCode key) const { return state_.key(key); }

bool InputSystem::keyDown(KeyCode key) const {
    return state_.key(key) && !previousKeys_.count(static_cast<int>(key));
}

bool InputSystem::keyUp(KeyCode key) const {
    return !state_.key(key) && previousKeys_.count(static_cast<int>(key));
}

bool InputSystem::anyKey() const {
    // Mouse buttons count as keys here, including the left button held by a finger.
    if (!state_.keys().empty()) return true;
    for (bool b : buttons_)
        if (b) return true;
    return false;
}

bool InputSystem::anyKeyDown() const {
    for (int k : state_.keys())
        if (!previousKeys_.count(k)) return true;
    for (int b = 0; b < InputState::kMouseButtons; ++b)
        if (mouseButtonDown(b)) return true;
    return false;
}

bool InputSystem::mouseButton(int button) const {
    return button >= 0 && button < InputState::kMouseButtons && buttons_[static_cast<std::size_t>(button)];
}

bool InputSystem::mouseButtonDown(int button) const {
    // mouseButton() is false for an index out of range, which keeps the lookup after it from
    // running.
    return mouseButton(button) && !previousButtons_[static_cast<std::size_t>(button)];
}

bool InputSystem::mouseButtonUp(int button) const {
    // The range test is written out because a false mouseButton() could mean either released or no
    // such button.
    return button >= 0 && button < InputState::kMouseButtons && !buttons_[static_cast<std::size_t>(button)] &&
           previousButtons_[static_cast<std::size_t>(button)];
}

// Each side counts once however many of its keys are held: A with Left gives -1, and A with D
// gives 0.
float InputSystem::keyAxisRaw(const KeyAxis& axis) const {
    float value = 0.0f;
    for (KeyCode k : axis.positive)
        if (state_.key(k)) {
            value += 1.0f;
            break;
        }
    for (KeyCode k : axis.negative)
        if (state_.key(k)) {
            value -= 1.0f;
            break;
        }
    return value;
}

// The empty optional marks an unknown name, so an axis resting at 0 is not mistaken for one.
// axis() and axisRaw() share these values, which are never smoothed.
std::optional<float> InputSystem::otherAxis(std::string_view name) const {
    if (name == "Mouse X") return mouseDelta().x * kMouseAxisScale;
    if (name == "Mouse Y") return mouseDelta().y * kMouseAxisScale;
    if (name == "Mouse ScrollWheel") return mouseScrollDelta().y * kMouseAxisScale;
    return std::nullopt;
}

float InputSystem::axis(std::string_view name) const {
    for (std::size_t i = 0; i < kKeyAxes.size(); ++i)
        if (kKeyAxes[i].name == name) return smoothed_[i];
    if (auto v = otherAxis(name)) return *v;
    Log::error("Input axis \"" + std::string(name) + "\" is not set up");
    return 0.0f;
}

float InputSystem::axisRaw(std::string_view name) const {
    for (const KeyAxis& a : kKeyAxes)
        if (a.name == name) return keyAxisRaw(a);
    if (auto v = otherAxis(name)) return *v;
    Log::error("Input axis \"" + std::string(name) + "\" is not set up");
    return 0.0f;
}

const InputSystem::NamedButton* InputSystem::findButton(std::string_view name) const {
    for (const NamedButton& b : kButtons)
        if (b.name == name) return &b;
    Log::error("Input button \"" + std::string(name) + "\" is not set up");
    return nullptr;
}

bool InputSystem::buttonHeld(const NamedButton& b, bool previous) const {
    bool keyHeld = previous ? previousKeys_.count(static_cast<int>(b.key)) != 0 : state_.key(b.key);
    if (keyHeld) return true;
    if (b.mouseButton < 0) return false;
    const auto& buttons = previous ? previousButtons_ : buttons_;
    return buttons[static_cast<std::size_t>(b.mouseButton)];
}

bool InputSystem::button(std::string_view name) const {
    const NamedButton* b = findButton(name);
    return b && buttonHeld(*b, false);
}

// The edge is that of the key and mouse button taken together. With LeftCtrl held, clicking the
// left button gives no new "Fire1" press, and its release comes only when both are up.
bool InputSystem::buttonDown(std::string_view name) const {
    const NamedButton* b = findButton(name);
    return b && buttonHeld(*b, false) && !buttonHeld(*b, true);
}

bool InputSystem::buttonUp(std::string_view name) const {
    const NamedButton* b = findButton(name);
    return b && !buttonHeld(*b, false) && buttonHeld(*b, true);
}

} // namespace engine
