/*
 * Applies the start screen's choices in one call. StartButton copies the drop-down and toggle
 * values into the arsenal and the timer, has each refresh its display, and only then starts the
 * scene. The arsenal, timer and scene manager are each optional, and a missing one skips just its
 * own step.
 */
#include "game/shmup/script/misc/StartMenu.h"

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/misc/TimerManager.h"
#include "game/shmup/script/player/Arsenal.h"

ENGINE_COMPONENT(shmup::StartMenu);

namespace shmup {

void StartMenu::describe(engine::Schema<StartMenu>& s) {
    s.field("fireMode", &StartMenu::fireMode)
        .field("secondaryWeapon", &StartMenu::secondaryWeapon)
        .field("timerToggle", &StartMenu::timerToggle)
        .field("arsenal", &StartMenu::arsenal)
        .message("StartButton", &StartMenu::StartButton);
}

void StartMenu::StartButton() {
    if (Arsenal* kit = arsenal.get()) {
        // Drop-down indexes outside the arsenal's range keep the current setting.
        if (engine::Dropdown* mode = fireMode.get()) {
            const int index = mode->value();
            // The index is cast straight to the enum, so the drop-down's entries must stand in the
            // enum's declared order.
            if (index >= 0 && index <= 2) kit->fireButtonDown = static_cast<Arsenal::FireButtonDown>(index);
            else engine::Log::warning(engine::str("StartButton: no fire mode ", index));
        }
        if (engine::Dropdown* weapon = secondaryWeapon.get()) {
            const int index = weapon->value();
            if (index >= 0 && index < static_cast<int>(kit->secondaryWeapons.size())) kit->ChangeSecondaryWeapon(index);
            else engine::Log::warning(engine::str("StartButton: no secondary weapon ", index));
        }
        // Runs after the fire mode is set, because StartGUI shows or hides the charge bars by that
        // mode.
        kit->StartGUI();
    }
    if (TimerManager* timer = TimerManager::timerManager) {
        // Set before StartGUI, which makes the label visible or not from this flag.
        if (engine::Toggle* toggle = timerToggle.get()) timer->useTimer = toggle->isOn();
        timer->StartGUI();
    }
    if (SceneManager* manager = SceneManager::sceneManager) manager->StartScene();
}

} // namespace shmup
