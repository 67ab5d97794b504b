/*
 * Runs the wait and the hand-back to the pool as one routine, which onEnable starts afresh, so no
 * timer state is kept in the object.
 */
#include "game/Scripts/Tools/KvDestroyTimeUp.h"

#include "engine/core/TypeOf.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"

ENGINE_COMPONENT(KvDestroyTimeUp);

void KvDestroyTimeUp::describe(engine::Schema<KvDestroyTimeUp>& s) { s.field("time", &KvDestroyTimeUp::time); }

void KvDestroyTimeUp::onEnable() { startRoutine(TimeUp()); }

engine::Routine KvDestroyTimeUp::TimeUp() {
    co_await engine::waitSeconds(time);
    KvObjectPoolManager::Unspawn(&object());
}
