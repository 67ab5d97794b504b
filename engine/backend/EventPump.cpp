/*
 * Drains the SDL event queue once per pump() and sorts each event to its receiver: keys to the
 * input state, mouse and fingers to pointers_, arrows, Shift and the stick to tilt_. Positions are
 * turned into logical screen coordinates through the letterbox before they are passed on. The
 * Shift flags and the open controller live on between calls, so focus loss and unplugging have to
 * reset them.
 */
#include "engine/backend/EventPump.h"

#include <algorithm>

#include "engine/backend/Scancodes.h"
#include "engine/input/InputState.h"

namespace engine {

namespace {

// The positive end of SDL's axis range; the negative end is -32768, so a full push that way comes
// out slightly below -1.
constexpr float kAxisRange = 32767.0f;

// The window system's button numbers against the engine's (0 left, 1 right, 2 middle).
int engineButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

} // namespace

// In an 800x600 window with a 1600x1200 surface, a click at (400, 300) becomes (800, 600) before
// the letterbox maps it. Sizes are held to at least 1 to avoid dividing by zero.
Vec2 EventPump::mouseToScreen(SDL_Window* window, const Letterbox& letterbox, float x, float y) const {
    // Window coordinates can differ from the drawing surface's pixels on a high-density display.
    int w = 1;
    int h = 1;
    SDL_GetWindowSize(window, &w, &h);
    Vec2 ratio = letterbox.outputSize() / Vec2(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
    return letterbox.toScreen(Vec2(x, y) * ratio);
}

// The destructor calls this as well, so it must do nothing when no controller is open, and
// clearing the pointer keeps a second call from closing it twice.
void EventPump::closeController() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    controllerId_ = -1;
}

void EventPump::key(InputState& state, const SDL_KeyboardEvent& event) {
    if (event.repeat) return;
    auto code = keyCodeForScancode(event.keysym.scancode);
    if (!code) return;
    bool down = event.type == SDL_KEYDOWN;
    // Arrows go to the tilt alone and return before setKey() is reached.
    if (TiltInput::isArrow(*code)) {
        tilt_.arrow(state, *code, down);
        return;
    }
    state.setKey(*code, down);
    if (*code == KeyCode::LeftShift) leftShift_ = down;
    if (*code == KeyCode::RightShift) rightShift_ = down;
    // The two Shift keys are tracked apart, so letting go of one while the other is held keeps
    // Shift on.
    tilt_.shift(state, leftShift_ || rightShift_);
}

bool EventPump::pump(InputState& state, SDL_Window* window, const Letterbox& letterbox) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        // A close request does not end the loop; the events still waiting are handled first.
        case SDL_QUIT: open = false; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                pointers_.focusLost(state);
                tilt_.reset(state);
                // Cleared along with the tilt, or the next Shift event would be combined with a
                // key held before the focus was lost.
                leftShift_ = rightShift_ = false;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: key(state, e.key); break;
        case SDL_MOUSEMOTION:
            // Mouse events made up from touches: the fingers themselves arrive as well.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointers_.mouseMoved(state, mouseToScreen(window, letterbox, static_cast<float>(e.motion.x),
                                                      static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            pointers_.mouseButton(state, engineButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                                  mouseToScreen(window, letterbox, static_cast<float>(e.button.x),
                                                static_cast<float>(e.button.y)),
                                  SDL_GetNumTouchDevices() > 0);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // SDL reverses the values when the system's scrolling is flipped; turning them back
            // gives one direction for either setting.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            pointers_.mouseWheel(state, Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            Vec2 at = letterbox.toScreen(Vec2(e.tfinger.x, e.tfinger.y) * letterbox.outputSize());
            if (e.type == SDL_FINGERDOWN) pointers_.fingerDown(state, e.tfinger.fingerId, at);
            else if (e.type == SDL_FINGERMOTION) pointers_.fingerMoved(state, e.tfinger.fingerId, at);
            else pointers_.fingerUp(state, e.tfinger.fingerId, at);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // The first controller opened is the one used; others are passed over while it is
            // open.
            if (!controller_) {
                controller_ = SDL_GameControllerOpen(e.cdevice.which);
                // In the added event `which` is a device index, while removal and axis events
                // carry the instance id, so that id is stored for matching them.
                if (controller_) controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ && e.cdevice.which == controllerId_) {
                closeController();
                // Without this the last stick reading would stand after the controller is gone.
                tilt_.stick(state, Vec2(0.0f));
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (controller_ && e.caxis.which == controllerId_ &&
                (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                // An event tells of one axis only, but the tilt takes both, so both are read from
                // the controller's present state.
                float x = static_cast<float>(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX)) / kAxisRange;
                float y = static_cast<float>(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY)) / kAxisRange;
                // The stick's y grows downward; the device's toward the screen's top.
                tilt_.stick(state, Vec2(x, -y));
            }
            break;
        default: break;
        }
    }
    return open;
}

} // namespace engine
