/*
 * Forwards the four pointer callbacks of PointerHandler to four Event members that a scene can
 * bind, passing on only the drag's delta.
 */
#include "engine/ui/PointerTrigger.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ENGINE_COMPONENT(PointerTrigger);

// Asking for the subsystem gets it running; a scene with no other widget would otherwise have
// nothing to route pointers here.
void PointerTrigger::onEnable() { world().subsystem<UiSystem>(); }

void PointerTrigger::describe(Schema<PointerTrigger>& s) {
    // Scene names differ from the members, whose Event suffix keeps them apart from the handler
    // methods.
    s.field("onPointerDown", &PointerTrigger::onPointerDownEvent)
        .field("onPointerUp", &PointerTrigger::onPointerUpEvent)
        .field("onPointerClick", &PointerTrigger::onPointerClickEvent)
        .field("onDrag", &PointerTrigger::onDragEvent);
}

void PointerTrigger::onPointerDown(const PointerEvent& event) {
    (void)event;
    onPointerDownEvent.invoke();
}

void PointerTrigger::onPointerUp(const PointerEvent& event) {
    (void)event;
    onPointerUpEvent.invoke();
}

void PointerTrigger::onPointerClick(const PointerEvent& event) {
    (void)event;
    onPointerClickEvent.invoke();
}

void PointerTrigger::onPointerDrag(const PointerEvent& event) { onDragEvent.invoke(event.delta); }

} // namespace engine
