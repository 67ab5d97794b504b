/*
 * Each late update reads the target's position afresh and passes the turn limit unscaled by frame
 * time, so the default 0.01 allows 0.6 radians per second at 60 frames; without a target nothing
 * turns.
 */
#include "game/Stravane/Example/script/exampleRotateTowards.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "game/Stravane/Example/script/DemoRegistry.h"

ENGINE_COMPONENT(Stravane::exampleRotateTowards);

namespace Stravane {

void exampleRotateTowards::describe(engine::Schema<exampleRotateTowards>& s) {
    s.field("number", &exampleRotateTowards::number)
        .field("rotationSpeed", &exampleRotateTowards::rotationSpeed)
        .field("target", &exampleRotateTowards::target);
}

void exampleRotateTowards::onLateUpdate() {
    if (target) DemoRegistry::rotateTowards(number, target->position(), rotationSpeed);
}

} // namespace Stravane
