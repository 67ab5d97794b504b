/*
 * Recounts from zero every frame, over the registry's emitters and then the extra list, and
 * rebuilds the label.
 */
#include "game/Stravane/Example/script/particleCounter.h"

#include "engine/core/TypeOf.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Text.h"
#include "game/Stravane/Example/script/DemoRegistry.h"

ENGINE_COMPONENT(Stravane::particleCounter);

namespace Stravane {

void particleCounter::describe(engine::Schema<particleCounter>& s) {
    s.field("count", &particleCounter::count)
        .field("counterString", &particleCounter::counterString)
        .field("counterText", &particleCounter::counterText)
        .field("additionParticleSystem", &particleCounter::additionParticleSystem);
}

void particleCounter::onUpdate() {
    int total = 0;
    const int n = DemoRegistry::emitterCount();
    for (int i = 0; i < n; ++i)
        if (engine::ParticleEmitter* e = DemoRegistry::emitter(i)) total += e->particleCount();
    // Empty entries are skipped; an emitter that is also in the registry counts twice.
    for (const auto& e : additionParticleSystem)
        if (e) total += e->particleCount();
    count = total;
    // The default prefix with 12 particles reads BulletCount, two spaces, 12; count is kept up to
    // date even without a label.
    if (counterText) counterText->text = counterString + "  " + std::to_string(count);
}

} // namespace Stravane
