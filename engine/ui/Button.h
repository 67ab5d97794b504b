#pragma once
#include "engine/core/Event.h"
#include "engine/core/Schema.h"
#include "engine/ui/Control.h"

namespace engine {

// A push button: a click (press and release over it) raises onClick, unless the button is
// not interactable.
class Button : public Control {
public:
    Event onClick;

    // A click from code; does nothing when the button does not accept the pointer.
    void click();

    void onPointerClick(const PointerEvent& event) override;

    static void describe(Schema<Button>& s);
};

} // namespace engine
