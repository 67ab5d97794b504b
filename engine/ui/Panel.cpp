/*
 * Runs a panel's open and close transitions. open() and close() either finish at once or set a
 * moving state and register with the widget system, whose advance() calls then shift visibility
 * until an end is reached.
 */
#include "engine/ui/Panel.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ENGINE_COMPONENT(Panel);

void Panel::describe(Schema<Panel>& s) {
    s.field("openDuration", &Panel::openDuration)
        .field("closeDuration", &Panel::closeDuration)
        .message("Open", &Panel::open)
        .message("Close", &Panel::close);
}

void Panel::onCreate() {
    // A panel being created by open() has already left Closed, so its animation is not cut short
    // here.
    if (state_ == PanelState::Closed) {
        state_ = PanelState::Open;
        visibility_ = 1.0f;
    }
}

void Panel::open() {
    if (state_ != PanelState::Open) {
        // Starts from the current visibility: at 0.4 with a duration of 0.5, opening takes 0.3
        // seconds.
        if (openDuration > 0.0f && visibility_ < 1.0f) {
            state_ = PanelState::Opening;
            world().subsystem<UiSystem>().animate(*this);
        } else {
            state_ = PanelState::Open;
            visibility_ = 1.0f;
        }
    }
    // Set before activation, so the first creation of the panel does not take it for open.
    object().setActive(true);
}

void Panel::close() {
    // A panel counted as closed whose object was activated separately still goes on to be
    // deactivated.
    if (state_ == PanelState::Closed && !object().activeSelf()) return;
    if (state_ == PanelState::Closing) return;
    if (closeDuration > 0.0f && visibility_ > 0.0f && object().activeSelf()) {
        state_ = PanelState::Closing;
        world().subsystem<UiSystem>().animate(*this);
    } else {
        finishClose();
    }
}

void Panel::finishClose() {
    state_ = PanelState::Closed;
    visibility_ = 0.0f;
    object().setActive(false);
}

bool Panel::advance(double realDelta) {
    // The share of the whole animation in this step: 0.1 seconds of a 0.5 duration moves
    // visibility by 0.2.
    auto step = [realDelta](float duration) { return static_cast<float>(realDelta / duration); };
    if (state_ == PanelState::Opening) {
        visibility_ += step(openDuration);
        if (visibility_ < 1.0f) return true;
        visibility_ = 1.0f;
        state_ = PanelState::Open;
    } else if (state_ == PanelState::Closing) {
        visibility_ -= step(closeDuration);
        if (visibility_ > 0.0f) return true;
        finishClose();
    }
    return false;
}

} // namespace engine
