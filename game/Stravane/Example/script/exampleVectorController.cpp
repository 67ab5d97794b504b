/*
 * Turns the panel's widgets into registry calls. Every frame onUpdate reads the emitter number and
 * amount afresh and the drop-down value picks one steering; the two messages make a single call
 * each, whatever the drop-down shows. An absent widget falls back to emitter 0, amount 0 or the
 * origin, except the drop-down, without which onUpdate does nothing.
 */
#include "game/Stravane/Example/script/exampleVectorController.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "game/Stravane/Example/script/DemoMath.h"
#include "game/Stravane/Example/script/DemoRegistry.h"

ENGINE_COMPONENT(Stravane::exampleVectorController);

namespace Stravane {

void exampleVectorController::describe(engine::Schema<exampleVectorController>& s) {
    s.field("Target", &exampleVectorController::Target)
        .field("number", &exampleVectorController::number)
        .field("type", &exampleVectorController::type)
        .field("speed", &exampleVectorController::speed)
        .message("LookPositiion", &exampleVectorController::LookPositiion)
        .message("llla", &exampleVectorController::llla);
}

int exampleVectorController::emitterNumber() const { return number ? DemoMath::truncate(number->value()) : 0; }
float exampleVectorController::amount() const { return speed ? speed->value() : 0.0f; }
engine::Vec3 exampleVectorController::targetPosition() const {
    return Target ? Target->position() : engine::Vec3(0.0f);
}

void exampleVectorController::onUpdate() {
    if (!type) return;
    const int n = emitterNumber();
    const float s = amount();
    const float dt = clock().deltaTime();
    switch (type->value()) {
    // Scaled by frame time: amount 180 over 0.02 s passes 3.6.
    case 1: DemoRegistry::rotate(n, s * dt, engine::kVec3Up); break;
    // Not scaled by frame time: amount 180 passes 0.5 on every frame.
    case 2: DemoRegistry::rotateTowards(n, targetPosition(), s / 360.0f); break;
    case 3: DemoRegistry::addSpeed(n, s * dt); break;
    // A push against the target's position vector, taken as a direction from the origin.
    case 4: DemoRegistry::addVelocity(n, -targetPosition() * s * dt); break;
    default: break;
    }
}

void exampleVectorController::LookPositiion() { DemoRegistry::lookPosition(emitterNumber(), targetPosition()); }

// Takes the target's position itself as the velocity: a target at (0, 0, 5) passes (0, 0, 5).
void exampleVectorController::llla() { DemoRegistry::setVelocity(emitterNumber(), targetPosition()); }

} // namespace Stravane
