/*
 * Turns one pointer's drag into a unit direction; other pointers are ignored until the owner
 * lifts, and the release zeroes the target direction while readers ease back to rest.
 */
#include "game/shmup/script/gui/mobile/TouchPad.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(TouchPad);

void TouchPad::describe(engine::Schema<TouchPad>& s) { s.field("smoothing", &TouchPad::smoothing); }

void TouchPad::onCreate() {
    direction = engine::Vec2(0.0f);
    touched = false;
}

void TouchPad::onPointerDown(const engine::PointerEvent& event) {
    if (touched) return;
    touched = true;
    pointerID = event.pointerId;
    origin = event.position;
}

void TouchPad::onPointerDrag(const engine::PointerEvent& event) {
    if (!touched || event.pointerId != pointerID) return;
    // Full strength however far the finger moved.
    direction = engine::normalizedOrZero(event.position - origin);
}

void TouchPad::onPointerUp(const engine::PointerEvent& event) {
    if (!touched || event.pointerId != pointerID) return;
    touched = false;
    direction = engine::Vec2(0.0f);
}

// Each call moves the smoothed value one step toward the target, so the easing speed follows the
// number of reads: at 0.1 a full push takes about ten calls.
engine::Vec2 TouchPad::GetDirection() {
    smoothDirection = engine::moveTowards(smoothDirection, direction, smoothing);
    return smoothDirection;
}
