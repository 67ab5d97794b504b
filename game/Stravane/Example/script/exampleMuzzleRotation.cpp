/*
 * Spins a muzzle at a rate read from a slider and, while a toggle is on, points it at a target.
 */
#include "game/Stravane/Example/script/exampleMuzzleRotation.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

ENGINE_COMPONENT(Stravane::exampleMuzzleRotation);

namespace Stravane {

void exampleMuzzleRotation::describe(engine::Schema<exampleMuzzleRotation>& s) {
    s.field("rotate", &exampleMuzzleRotation::rotate)
        .field("lookat", &exampleMuzzleRotation::lookat)
        .field("muzzule", &exampleMuzzleRotation::muzzule)
        .field("target", &exampleMuzzleRotation::target);
}

void exampleMuzzleRotation::onUpdate() {
    if (!muzzule) return;
    // Multiplying by the frame time makes the slider's value a turn per second, about the muzzle's
    // own up axis.
    if (rotate) muzzule->rotate(engine::kVec3Up, rotate->value() * clock().deltaTime(), engine::Space::Self);
    // Runs after the spin, so while the toggle is on, aiming has the last word.
    if (lookat && lookat->isOn() && target) muzzule->lookAt(*target);
}

} // namespace Stravane
