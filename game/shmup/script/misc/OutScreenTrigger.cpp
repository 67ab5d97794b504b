/*
 * Passes the engine's invisibility event on to the linked bullet, whose ExitFromScreen handles it;
 * with no bullet linked, nothing happens.
 */
#include "game/shmup/script/misc/OutScreenTrigger.h"

#include "engine/core/TypeOf.h"
#include "game/shmup/script/misc/Bullet.h"

ENGINE_COMPONENT(shmup::OutScreenTrigger);

namespace shmup {

void OutScreenTrigger::describe(engine::Schema<OutScreenTrigger>& s) {
    s.field("bulletScript", &OutScreenTrigger::bulletScript);
}

void OutScreenTrigger::onBecameInvisible() {
    if (Bullet* bullet = bulletScript.get()) bullet->ExitFromScreen();
}

} // namespace shmup
