/*
 * Hands the world a delayed destroy request at start, so lifetime is read once and later changes
 * have no effect.
 */
#include "game/enemyships/EnemyDestroyByTime.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"

ENGINE_COMPONENT(EnemyDestroyByTime);

void EnemyDestroyByTime::describe(engine::Schema<EnemyDestroyByTime>& s) {
    s.field("lifetime", &EnemyDestroyByTime::lifetime);
}

void EnemyDestroyByTime::onStart() { object().world().destroy(object(), lifetime); }
