#include "game/Stravane/Example/script/examplePaster.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "game/Stravane/Scripts/particlePaster.h"

ENGINE_COMPONENT(Stravane::examplePaster);

namespace Stravane {

void examplePaster::describe(engine::Schema<examplePaster>& s) { s.field("paster", &examplePaster::paster); }

void examplePaster::onBecameVisible() {
    if (paster) paster->Add(&transform());
}

void examplePaster::onBecameInvisible() {
    if (paster) paster->Remove(&transform());
}

// Switched off while on screen, the object stays "visible" to the engine; it must not keep
// its marker.
void examplePaster::onDisable() {
    if (paster) paster->Remove(&transform());
}

} // namespace Stravane
