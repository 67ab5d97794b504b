/*
 * Flips a stored flag on an Escape press and passes it on to the menu object.
 */
#include "game/Stravane/Example/script/esc_menu.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/input/Input.h"

ENGINE_COMPONENT(Stravane::esc_menu);

namespace Stravane {

void esc_menu::describe(engine::Schema<esc_menu>& s) {
    s.field("menu", &esc_menu::menu).field("active", &esc_menu::active);
}

void esc_menu::onUpdate() {
    if (!engine::Input::getKeyDown(engine::KeyCode::Escape)) return;
    // Flips even with no menu set; if `active` starts out of step with the menu's real state, the
    // first press changes nothing visible.
    active = !active;
    if (menu) menu->setActive(active);
}

} // namespace Stravane
