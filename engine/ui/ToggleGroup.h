#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"

namespace engine {

class Toggle;

// Keeps one of its toggles on. Its toggles are those whose `group` names it, wherever they
// are and whether or not their objects are active, in creation order. When it starts and
// finds more than one on, the first stays on and the others go off without notifying.
// allowSwitchOff lets the one that is on be switched off, leaving none on.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    std::vector<Toggle*> toggles() const;
    // The first toggle that is on, or nullptr.
    Toggle* firstOn() const;
    bool anyTogglesOn() const { return firstOn() != nullptr; }
    // Switches every toggle off (notifying each change), whatever allowSwitchOff says.
    void setAllTogglesOff();

    static void describe(Schema<ToggleGroup>& s) { s.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

protected:
    void onStart() override;

private:
    friend class Toggle;
    // Before `chosen` goes on: every other member goes off, notifying.
    void switchOthersOff(const Toggle& chosen);
};

} // namespace engine
