#pragma once
#include "engine/ui/PointerEvent.h"

namespace engine {

// Behaviours that take pointer events derive from this beside Behaviour. A press goes to
// the topmost widget rectangle under the pointer, and from there to the nearest object,
// itself or upward, that carries an enabled handler; every enabled handler on that object
// receives it. That object then holds the pointer: its drags (each frame the pointer moved
// while down) and its release come to it wherever the pointer is, and a release over the
// same object is also a click. Each pointer id is followed on its own.
//
// The release reaches the handlers even if they were disabled or their object deactivated
// in between (so a held stick or fire button always lets go); down, drag and click need
// them enabled. A canceled pointer gets its release but no click.
//
// The widget system runs once any canvas, image, control or pointer trigger has been
// enabled, so a handler of its own belongs on an object of such a widget tree.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent& event) { (void)event; }
    virtual void onPointerDrag(const PointerEvent& event) { (void)event; }
    virtual void onPointerUp(const PointerEvent& event) { (void)event; }
    virtual void onPointerClick(const PointerEvent& event) { (void)event; }
};

} // namespace engine
