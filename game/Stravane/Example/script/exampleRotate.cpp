/*
 * Each late update turns the rate into this frame's angle, so the spin does not depend on the
 * frame rate: 200 degrees per second over 0.02 s is 4 degrees.
 */
#include "game/Stravane/Example/script/exampleRotate.h"

#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"
#include "game/Stravane/Example/script/DemoRegistry.h"

ENGINE_COMPONENT(Stravane::exampleRotate);

namespace Stravane {

void exampleRotate::describe(engine::Schema<exampleRotate>& s) {
    s.field("number", &exampleRotate::number)
        .field("rotationSpeed", &exampleRotate::rotationSpeed)
        .field("rotationAxis", &exampleRotate::rotationAxis);
}

void exampleRotate::onLateUpdate() {
    DemoRegistry::rotate(number, rotationSpeed * clock().deltaTime(), rotationAxis);
}

} // namespace Stravane
