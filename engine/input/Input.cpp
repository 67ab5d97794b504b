/*
 * Static front for the input subsystem of the current world. Each call looks the world up afresh
 * through system(), so answers follow whichever world is current at that moment. Without a world,
 * queries return a neutral value and setters do nothing.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

// subsystem() makes the input system on first use, so even a plain query can add it to the world.
// Null therefore means only that there is no world.
InputSystem* Input::system() {
    World* world = World::currentOrNull();
    return world ? &world->subsystem<InputSystem>() : nullptr;
}

InputState& Input::state() {
    if (InputSystem* s = system()) return s->state();
    // Writes without a world go nowhere.
    static InputState detached;
    // Reset on each call, so values written through an earlier reference are never read back
    // later.
    detached = InputState();
    return detached;
}

// The left side of && guards the right: system() is dereferenced only once it has proved non-null.
bool Input::getKey(KeyCode key) { return system() && system()->key(key); }
bool Input::getKeyDown(KeyCode key) { return system() && system()->keyDown(key); }
bool Input::getKeyUp(KeyCode key) { return system() && system()->keyUp(key); }
bool Input::anyKey() { return system() && system()->anyKey(); }
bool Input::anyKeyDown() { return system() && system()->anyKeyDown(); }

Vec2 Input::mousePosition() { return system() ? system()->mousePosition() : Vec2(0.0f); }
Vec2 Input::mouseScrollDelta() { return system() ? system()->mouseScrollDelta() : Vec2(0.0f); }
bool Input::getMouseButton(int button) { return system() && system()->mouseButton(button); }
bool Input::getMouseButtonDown(int button) { return system() && system()->mouseButtonDown(button); }
bool Input::getMouseButtonUp(int button) { return system() && system()->mouseButtonUp(button); }

int Input::touchCount() { return system() ? static_cast<int>(system()->touches().size()) : 0; }

Touch Input::getTouch(int index) {
    InputSystem* s = system();
    int count = s ? static_cast<int>(s->touches().size()) : 0;
    // Without a world the count is 0, so every index fails here and the null system is never
    // reached below. With two touches, indices 0 and 1 pass, while 2 is logged and yields a
    // default Touch.
    if (index < 0 || index >= count) {
        Log::error("Touch index " + std::to_string(index) + " out of range (touch count " + std::to_string(count) +
                   ")");
        return Touch{};
    }
    return s->touches()[static_cast<std::size_t>(index)];
}

// Returns a copy, so a caller's list does not change as later input arrives.
std::vector<Touch> Input::touches() { return system() ? system()->touches() : std::vector<Touch>{}; }

Vec3 Input::acceleration() { return system() ? system()->acceleration() : Vec3(0.0f); }

float Input::getAxis(std::string_view name) { return system() ? system()->axis(name) : 0.0f; }
float Input::getAxisRaw(std::string_view name) { return system() ? system()->axisRaw(name) : 0.0f; }
bool Input::getButton(std::string_view name) { return system() && system()->button(name); }
bool Input::getButtonDown(std::string_view name) { return system() && system()->buttonDown(name); }
bool Input::getButtonUp(std::string_view name) { return system() && system()->buttonUp(name); }

// With no world the pointer reads as visible and, below, as free.
bool Input::cursorVisible() { return system() ? system()->cursorVisible() : true; }
void Input::setCursorVisible(bool visible) {
    if (InputSystem* s = system()) s->setCursorVisible(visible);
}
CursorLock Input::cursorLock() { return system() ? system()->cursorLock() : CursorLock::Free; }
void Input::setCursorLock(CursorLock lock) {
    if (InputSystem* s = system()) s->setCursorLock(lock);
}

} // namespace engine
