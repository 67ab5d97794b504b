#pragma once
// The start screen's controls: fire mode, secondary weapon, countdown switch, start button.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"

namespace shmup {

class Arsenal;

class StartMenu : public engine::Behaviour {
public:
    engine::Ref<engine::Dropdown> fireMode;
    engine::Ref<engine::Dropdown> secondaryWeapon;
    engine::Ref<engine::Toggle> timerToggle;
    engine::Ref<Arsenal> arsenal;

    void StartButton();

    static void describe(engine::Schema<StartMenu>& s);

protected:
    void onStart() override {}
    void onUpdate() override {}
};

} // namespace shmup
