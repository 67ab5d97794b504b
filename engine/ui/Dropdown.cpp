/*
 * Keeps a chosen index within a list of options and handles the open list. Changes by player or
 * code meet in store(), which constrains the index, updates the caption and raises the event if
 * wanted. Opening and closing are reported to the widget system.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ENGINE_COMPONENT(Dropdown);

void Dropdown::describe(Schema<Dropdown>& s) {
    s.base<Control>();
    s.field("options", &Dropdown::options)
        .field("value", &Dropdown::value_)
        .field("caption", &Dropdown::caption)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .message("SetValue", &Dropdown::setValue)
        .message("Show", &Dropdown::show)
        .message("Hide", &Dropdown::hide);
}

int Dropdown::constrain(int index) const {
    if (options.empty() || index < 0) return 0;
    int last = static_cast<int>(options.size()) - 1;
    return index > last ? last : index;
}

// Constrained on reading too, because options can change without value_ being touched: a stored 4
// with three options left reads as 2.
int Dropdown::value() const { return constrain(value_); }

void Dropdown::store(int index, bool notify) {
    int before = value();
    value_ = constrain(index);
    refreshShownValue();
    // Compares constrained values, so asking for index 9 when the last of three is already chosen
    // raises nothing.
    if (notify && value_ != before) onValueChanged.invoke(value_);
}

void Dropdown::setValue(int index) { store(index, true); }
void Dropdown::setValueWithoutNotify(int index) { store(index, false); }

std::string Dropdown::selectedText() const {
    return options.empty() ? std::string() : options[static_cast<std::size_t>(value())];
}

void Dropdown::refreshShownValue() const {
    if (Text* t = caption.get()) t->text = selectedText();
}

void Dropdown::show() {
    if (expanded_ || !acceptsPointer()) return;
    expanded_ = true;
    world().subsystem<UiSystem>().setExpanded(this);
}

void Dropdown::hide() {
    if (!expanded_) return;
    expanded_ = false;
    world().subsystem<UiSystem>().setExpanded(nullptr, this);
}

Rect Dropdown::itemRect(int index) const {
    const UiRect* rect = getComponent<UiRect>();
    Rect own = rect ? rect->screenRect() : Rect{};
    // Y grows upward here: a widget at y 100 with height 20 has item 0 at 80 and item 1 at 60.
    return Rect{own.x, own.y - static_cast<float>(index + 1) * own.height, own.width, own.height};
}

void Dropdown::onPointerClick(const PointerEvent& event) {
    if (!expanded_) {
        show();
        return;
    }
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        if (itemRect(i).contains(event.position)) {
            // Closed before the value changes, so listeners of onValueChanged find the list
            // already shut.
            hide();
            if (acceptsPointer()) setValue(i);
            return;
        }
    }
    hide();
}

void Dropdown::onCreate() {
    // The described field may hold an index outside the list; it is brought into range without
    // raising the event.
    value_ = value();
    refreshShownValue();
}

void Dropdown::onDisable() { hide(); }

} // namespace engine
