#pragma once
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/ui/Control.h"
#include "engine/ui/Image.h"

namespace engine {

class ToggleGroup;

// An on/off switch. A click flips it; setting it from code does the same. onValueChanged is
// raised with the new state whenever, and only when, the state changes.
// In a group, switching one on switches the group's other toggles off first (each of them
// notifies its off), then this one notifies its on; the one that is on cannot be switched
// off, by a click or by code, unless the group allows it. The optional `graphic` (the
// check mark) is enabled exactly while the toggle is on.
class Toggle : public Control {
public:
    Ref<ToggleGroup> group;
    Ref<Image> graphic;
    Event onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    // Tells nobody about this toggle's change; group members it switches off still notify.
    void setIsOnWithoutNotify(bool on);

    void onPointerClick(const PointerEvent& event) override;

    static void describe(Schema<Toggle>& s);

protected:
    void onCreate() override;

private:
    friend class ToggleGroup;
    void change(bool on, bool notify, bool fromGroup);
    void updateGraphic() const;

    bool isOn_ = false;
};

} // namespace engine
