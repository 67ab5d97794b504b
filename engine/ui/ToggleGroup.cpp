/*
 * Finds its members afresh on each call by searching the world for toggles that point at it, so
 * there is no member list to keep up to date, and switches them through Toggle::change() with
 * fromGroup set.
 */
#include "engine/ui/ToggleGroup.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/ui/Toggle.h"

namespace engine {

ENGINE_COMPONENT(ToggleGroup);

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> members;
    for (Toggle* t : world().findObjectsOfType<Toggle>(true))
        if (t->group.get() == this) members.push_back(t);
    return members;
}

Toggle* ToggleGroup::firstOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::setAllTogglesOff() {
    for (Toggle* t : toggles()) t->change(false, true, true);
}

void ToggleGroup::switchOthersOff(const Toggle& chosen) {
    // Listeners may change the group; the members are taken once, before anyone is told.
    std::vector<Ref<Toggle>> members;
    for (Toggle* t : toggles())
        if (t != &chosen && t->isOn()) members.emplace_back(t);
    // A member whose Ref has become null by its turn is skipped.
    for (const Ref<Toggle>& t : members)
        if (Toggle* toggle = t.get()) toggle->change(false, true, true);
}

void ToggleGroup::onStart() {
    bool seenOn = false;
    for (Toggle* t : toggles()) {
        if (!t->isOn()) continue;
        // With on, off, on, the third goes off and the first stays.
        if (seenOn) t->change(false, false, true);
        seenOn = true;
    }
}

} // namespace engine
