/*
 * Keeps an on/off state that clicks and code change through one function, change(), which deals
 * with the group first, then stores the state, updates the graphic and notifies.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/TypeOf.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

ENGINE_COMPONENT(Toggle);

void Toggle::describe(Schema<Toggle>& s) {
    s.base<Control>();
    s.field("isOn", &Toggle::isOn_)
        .field("group", &Toggle::group)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .message("SetIsOn", &Toggle::setIsOn);
}

void Toggle::setIsOn(bool on) { change(on, true, false); }
void Toggle::setIsOnWithoutNotify(bool on) { change(on, false, false); }

void Toggle::change(bool on, bool notify, bool fromGroup) {
    if (on == isOn_) return;
    ToggleGroup* g = group.get();
    // Only the group's own calls, which pass fromGroup, may switch a member off while
    // allowSwitchOff is false.
    if (!on && g && !fromGroup && !g->allowSwitchOff) return;
    if (on && g) g->switchOthersOff(*this);
    isOn_ = on;
    // Done before the event, so listeners find the state and the graphic already in step.
    updateGraphic();
    if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::onPointerClick(const PointerEvent& event) {
    (void)event;
    if (acceptsPointer()) setIsOn(!isOn_);
}

void Toggle::onCreate() { updateGraphic(); }

void Toggle::updateGraphic() const {
    if (Image* g = graphic.get()) g->setEnabled(isOn_);
}

} // namespace engine
