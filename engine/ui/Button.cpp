/*
 * Sends pointer clicks, the Click message and clicks from code through click(), which raises
 * onClick only while the button accepts the pointer.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_COMPONENT(Button);

void Button::describe(Schema<Button>& s) {
    s.base<Control>();
    s.field("onClick", &Button::onClick).message("Click", &Button::click);
}

void Button::click() {
    if (acceptsPointer()) onClick.invoke();
}

void Button::onPointerClick(const PointerEvent& event) {
    (void)event;
    click();
}

} // namespace engine
