/*
 * Schedules a single burst by message name and fires it through the registry when the delay has
 * passed.
 */
#include "game/Stravane/Example/script/exampleExplosion.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "game/Stravane/Example/script/DemoRegistry.h"

ENGINE_COMPONENT(Stravane::exampleExplosion);

namespace Stravane {

void exampleExplosion::describe(engine::Schema<exampleExplosion>& s) {
    s.field("particleNumber", &exampleExplosion::particleNumber)
        .field("emitCount", &exampleExplosion::emitCount)
        .field("delay", &exampleExplosion::delay)
        .field("emitter", &exampleExplosion::emitter)
        .message("Emit", &exampleExplosion::Emit);
}

// Stands in for the reference a scene editor would store when the behaviour is added.
void exampleExplosion::onCreate() {
    if (!emitter.wasSet()) emitter = &transform();
}

// The text must match the name registered in describe; renaming only one of them breaks the
// delayed call.
void exampleExplosion::onStart() { invoke("Emit", delay); }

void exampleExplosion::Emit() {
    // The position is read when the burst fires, so an emitter that moved during the delay bursts
    // at its new place.
    if (emitter) DemoRegistry::emit(particleNumber, emitCount, emitter->position());
}

} // namespace Stravane
