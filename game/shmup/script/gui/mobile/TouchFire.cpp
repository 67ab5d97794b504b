/*
 * Sets canFire from the first touch until that same pointer lifts; pointerID remembers which one,
 * so other fingers neither take over nor end the firing.
 */
#include "game/shmup/script/gui/mobile/TouchFire.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(TouchFire);

void TouchFire::describe(engine::Schema<TouchFire>& s) { (void)s; }

void TouchFire::onCreate() { touched = false; }

void TouchFire::onPointerDown(const engine::PointerEvent& event) {
    if (touched) return;
    touched = true;
    canFire = true;
    pointerID = event.pointerId;
}

void TouchFire::onPointerUp(const engine::PointerEvent& event) {
    if (!touched || event.pointerId != pointerID) return;
    touched = false;
    canFire = false;
}
