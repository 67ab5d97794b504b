/*
 * Counts ticks in one endless routine started by onStart; the first count comes after a full
 * interval.
 */
#include "game/Scripts/Tools/KvFPSCounter.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(KvFPSCounter);

void KvFPSCounter::onStart() { startRoutine(Tick()); }

engine::Routine KvFPSCounter::Tick() {
    for (;;) {
        co_await engine::waitSeconds(kTickSeconds);
        ++ticks_;
    }
}
