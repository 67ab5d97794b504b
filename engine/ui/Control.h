#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// Base of the widgets a player works (button, toggle, slider, drop-down): the interactable
// switch. A control that is not interactable still lies over what is beneath it but does
// nothing when pressed; code can still set its value.
class Control : public Behaviour, public PointerHandler {
public:
    bool interactable = true;

    // Interactable, enabled and on an active object.
    bool acceptsPointer() const { return interactable && isActiveAndEnabled(); }

    static void describe(Schema<Control>& s) { s.field("interactable", &Control::interactable); }

protected:
    // Makes sure the widget system runs; derived widgets that enable call this first.
    void onEnable() override;
};

} // namespace engine
