#pragma once
#include <string_view>
#include <vector>

#include "engine/input/CursorLock.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/MathTypes.h"

namespace engine {

// What game code reads: the current world's input as sampled at the start of this frame
// (see InputSystem for the axes, buttons and the finger that reports as the mouse). Without
// a world every query reads as nothing pressed.
class Input {
public:
    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Pixels, origin at the bottom left.
    static Vec2 mousePosition();
    static Vec2 mouseScrollDelta();
    // 0 left, 1 right, 2 middle.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);

    static int touchCount();
    // An index outside 0..touchCount()-1 writes an error line and gives a default touch.
    static Touch getTouch(int index);
    static std::vector<Touch> touches();

    static Vec3 acceleration();

    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);

    static bool cursorVisible();
    static void setCursorVisible(bool visible);
    static CursorLock cursorLock();
    static void setCursorLock(CursorLock lock);

    // The raw state that backends and tests write (applied at the next frame's sample).
    static InputState& state();
    // The current world's input; nullptr without a world.
    static InputSystem* system();
};

} // namespace engine
