#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/FlatSet.h"
#include "engine/core/Subsystem.h"
#include "engine/input/CursorLock.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/input/PointerSample.h"
#include "engine/input/Touch.h"
#include "engine/math/MathTypes.h"

namespace engine {

// The world's input: samples the raw state once at the start of every frame, before anything
// else runs, so every behaviour, routine and widget of that frame sees the same keys, mouse,
// fingers and accelerometer. Presses and releases are edges between two samples.
//
// The first finger also reports as the mouse: while it is down the mouse position is the
// finger's and the left button is held (the finger that went down while no other was down;
// it keeps the role until it is lifted). The widgets do not use this stand-in mouse: they see
// every finger and the real mouse as separate pointers (pointers()).
//
// Named axes: "Horizontal" (A/D and Left/Right) and "Vertical" (S/W and Down/Up) move toward
// the keys' raw -1/0/+1 at 3 units per real second and fall back to 0 at 3 per second; pressing
// the opposite way snaps to 0 first. "Mouse X" and "Mouse Y" are this frame's mouse movement in
// pixels times 0.1, "Mouse ScrollWheel" the scroll times 0.1. Named buttons: "Fire1" (LeftCtrl,
// left mouse button), "Fire2" (LeftAlt, right mouse button), "Fire3" (LeftShift, middle mouse
// button), "Jump" (Space). An unknown name writes an error line and reads as 0 / not held.
class InputSystem final : public Subsystem {
public:
    // Before every other subsystem; scripted input runs just before this.
    static constexpr int kOrder = -1000;

    explicit InputSystem(World& world) : Subsystem(world) {}
    int order() const override { return kOrder; }
    void frameBegin() override;

    // Where backends and tests write; takes effect at the next sample.
    InputState& state() { return state_; }

    bool key(KeyCode key) const;
    bool keyDown(KeyCode key) const;
    bool keyUp(KeyCode key) const;
    bool anyKey() const;
    bool anyKeyDown() const;

    Vec2 mousePosition() const { return mouse_; }
    Vec2 mouseDelta() const { return mouse_ - previousMouse_; }
    Vec2 mouseScrollDelta() const { return state_.mouseScroll(); }
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;

    const std::vector<Touch>& touches() const { return touches_; }
    Vec3 acceleration() const { return state_.acceleration(); }

    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    bool button(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;

    // Every finger of this frame, then the real mouse's left button.
    const std::vector<PointerSample>& pointers() const { return pointers_; }

    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    CursorLock cursorLock() const { return cursorLock_; }
    void setCursorLock(CursorLock lock) { cursorLock_ = lock; }

private:
    struct KeyAxis {
        std::string_view name;
        std::array<KeyCode, 2> negative;
        std::array<KeyCode, 2> positive;
    };
    struct NamedButton {
        std::string_view name;
        KeyCode key;
        int mouseButton;
    };
    static const std::array<KeyAxis, 2> kKeyAxes;
    static const std::array<NamedButton, 4> kButtons;

    float keyAxisRaw(const KeyAxis& axis) const;
    std::optional<float> otherAxis(std::string_view name) const;
    const NamedButton* findButton(std::string_view name) const;
    bool buttonHeld(const NamedButton& b, bool previous) const;
    void sampleTouches();
    void samplePointers();

    InputState state_;
    FlatSet<int> previousKeys_;
    std::array<bool, InputState::kMouseButtons> buttons_{};
    std::array<bool, InputState::kMouseButtons> previousButtons_{};
    Vec2 mouse_{0.0f};
    Vec2 previousMouse_{0.0f};
    bool realLeftHeld_ = false;
    bool previousRealLeftHeld_ = false;
    Vec2 previousRealMouse_{0.0f};
    std::vector<Touch> touches_;
    std::optional<int> mouseFinger_; // the finger that reports as the mouse
    std::array<float, 2> smoothed_{};
    std::vector<PointerSample> pointers_;
    bool cursorVisible_ = true;
    CursorLock cursorLock_ = CursorLock::Free;
};

} // namespace engine
