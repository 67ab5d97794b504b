#pragma once
#include <SDL.h>

#include "engine/backend/Letterbox.h"
#include "engine/backend/PointerInput.h"
#include "engine/backend/TiltInput.h"

namespace engine {

class InputState;

// Hands the window system's events to the engine's input: keys by their position, the mouse
// and touch screen through PointerInput, the arrows with Shift and a game controller's left
// stick through TiltInput. Losing the focus lets go of everything held.
class EventPump {
public:
    EventPump() = default;
    ~EventPump() { closeController(); }
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // Once per world: the accelerometer's resting reading.
    void start(InputState& state) { tilt_.start(state); }
    // Every waiting event; false once the window was asked to close. `letterbox` maps the
    // window's drawing surface to the screen.
    bool pump(InputState& state, SDL_Window* window, const Letterbox& letterbox);
    void closeController();

private:
    void key(InputState& state, const SDL_KeyboardEvent& event);
    Vec2 mouseToScreen(SDL_Window* window, const Letterbox& letterbox, float x, float y) const;

    PointerInput pointers_;
    TiltInput tilt_;
    bool leftShift_ = false;
    bool rightShift_ = false;
    SDL_GameController* controller_ = nullptr;
    SDL_JoystickID controllerId_ = -1;
};

} // namespace engine
