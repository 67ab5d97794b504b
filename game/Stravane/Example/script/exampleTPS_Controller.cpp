/*
 * Drives a character from camera and input, and its health display from a comparison. onStart
 * finds the body and takes the starting health as the slider's maximum, so it has to run before
 * the first hit. Damage changes only the number; the next onUpdate sees that it differs from
 * previousHealth and updates the slider or reports the death.
 */
#include "game/Stravane/Example/script/exampleTPS_Controller.h"

#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "game/Stravane/Example/script/DemoMath.h"
#include "game/Stravane/Example/script/LevelMessage.h"

ENGINE_COMPONENT(Stravane::exampleTPS_Controller);

namespace Stravane {

void exampleTPS_Controller::describe(engine::Schema<exampleTPS_Controller>& s) {
    s.field("moveSpeed", &exampleTPS_Controller::moveSpeed)
        .field("health", &exampleTPS_Controller::health)
        .field("healthSlider", &exampleTPS_Controller::healthSlider)
        .field("rigi", &exampleTPS_Controller::rigi)
        .field("previousHealth", &exampleTPS_Controller::previousHealth)
        .message("Damage", &exampleTPS_Controller::Damage);
}

void exampleTPS_Controller::Damage() { health = DemoMath::subtract(health, 1); }

void exampleTPS_Controller::onStart() {
    if (healthSlider) healthSlider->setMaxValue(static_cast<float>(health));
    rigi = object().getComponent<engine::RigidBody>();
}

void exampleTPS_Controller::onUpdate() {
    engine::Vec3 f(0.0f);
    if (engine::Camera* cam = engine::Camera::main()) {
        f = cam->transform().forward();
        // Flattened and brought back to length 1, so a tilted camera does not slow the walk;
        // looking straight down gives zero and no ground movement.
        f.y = 0.0f;
        const float len = glm::length(f);
        f = len > 0.00001f ? f / len : engine::Vec3(0.0f);
    }
    const float v = engine::Input::getAxisRaw("Vertical");
    const float h = engine::Input::getAxisRaw("Horizontal");
    if (rigi) {
        // Without a jump the current y is kept, so a fall runs on.
        const float up = engine::Input::getButtonDown("Jump") ? 10.0f : rigi->velocity.y;
        // (f.z, -f.x) is the ground right: with f (0, 0, 1) and h 1 the body moves along +x.
        rigi->velocity = engine::Vec3(moveSpeed * (f.x * v + f.z * h), up, moveSpeed * (f.z * v - f.x * h));
    }
    transform().setRotation(engine::lookRotation(f));

    // The default previousHealth of 0 makes the first frame fill the slider.
    if (health != previousHealth) {
        if (healthSlider) healthSlider->setValue(static_cast<float>(health));
        if (health <= 0) LevelMessage::toGameController("Dead");
    }
    previousHealth = health;
}

} // namespace Stravane
