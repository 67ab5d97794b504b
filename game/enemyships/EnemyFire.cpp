/*
 * Clones shot and flash templates into the world each template belongs to, and supplies the clock
 * reading for firing timers. No state is kept here, so callers hold their own timers.
 */
#include "game/enemyships/EnemyFire.h"

#include "engine/core/World.h"

namespace EnemyFire {

engine::Object* fireAt(const engine::Ref<engine::Object>& shot, const engine::Ref<engine::Transform>& spawn) {
    if (!shot || !spawn) return nullptr;
    return &shot->world().instantiate(*shot, spawn->position(), spawn->rotation());
}

engine::Object* flashAt(const engine::Ref<engine::Object>& flash, const engine::Ref<engine::Transform>& spawn,
                        engine::Object& ship) {
    if (!flash || !spawn) return nullptr;
    // The pose is set after parenting, in world terms, so the ship's scale cannot skew it.
    return &flash->world().instantiate(*flash, spawn->position(), spawn->rotation(), &ship);
}

float stepTime(const engine::Object& ship) {
    const engine::Clock& c = ship.world().clock();
    return c.inFixedStep() ? c.fixedTime() : c.time();
}

void fireWithFlash(const engine::Ref<engine::Object>& shot, const engine::Ref<engine::Object>& flash,
                   const engine::Ref<engine::Transform>& spawn, engine::Object& ship) {
    // Each act checks its own references, so a ship without a flash template still shoots.
    fireAt(shot, spawn);
    flashAt(flash, spawn, ship);
}

} // namespace EnemyFire
