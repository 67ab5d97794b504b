/*
 * Counts a timer down by the frame time and emits a burst through the registry when it runs out.
 * Messages can change the interval and count, or fire at once without touching the timer.
 */
#include "game/Stravane/Example/script/exampleEmit.h"

#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"
#include "game/Stravane/Example/script/DemoMath.h"
#include "game/Stravane/Example/script/DemoRegistry.h"

ENGINE_COMPONENT(Stravane::exampleEmit);

namespace Stravane {

void exampleEmit::describe(engine::Schema<exampleEmit>& s) {
    s.field("number", &exampleEmit::number)
        .field("count", &exampleEmit::count)
        .field("repeatTimer", &exampleEmit::repeatTimer)
        .field("timerCount", &exampleEmit::timerCount)
        .message("SetRepeatTime", &exampleEmit::SetRepeatTime)
        .message("SetCount", &exampleEmit::SetCount)
        .message("Shot", &exampleEmit::Shot);
}

// The countdown already running is kept; the new interval applies from the next reload.
void exampleEmit::SetRepeatTime(float c) { repeatTimer = c; }
void exampleEmit::SetCount(float c) { count = DemoMath::truncate(c); }
void exampleEmit::Shot() { DemoRegistry::emit(number, count); }

void exampleEmit::onUpdate() {
    timerCount -= clock().deltaTime();
    if (timerCount <= 0.0f) {
        Shot();
        // The overshoot is dropped: with an interval of 0.5 and frames of 0.2, shots come 0.6
        // seconds apart. An interval of 0 fires on every update.
        timerCount = repeatTimer;
    }
}

} // namespace Stravane
