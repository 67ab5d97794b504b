/*
 * Moves its object to the mouse position, keeps a health label up to date and turns the two mouse
 * buttons into collider, material and size changes. Damage only changes the number; the next
 * onUpdate sees that it differs from `previousHealth` and rewrites the label. onStart looks up the
 * renderer and transform itself, but keeps a camera that is already set.
 */
#include "game/Stravane/Example/script/exampleCharacter.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/Stravane/Example/script/DemoMath.h"

ENGINE_COMPONENT(Stravane::exampleCharacter);

namespace Stravane {

void exampleCharacter::describe(engine::Schema<exampleCharacter>& s) {
    s.field("cam", &exampleCharacter::cam)
        .field("health", &exampleCharacter::health)
        .field("healthText", &exampleCharacter::healthText)
        .field("colli", &exampleCharacter::colli)
        .field("mat1", &exampleCharacter::mat1)
        .field("mat2", &exampleCharacter::mat2)
        .field("rend", &exampleCharacter::rend)
        .field("tr", &exampleCharacter::tr)
        .field("previousHealth", &exampleCharacter::previousHealth)
        .message("Damage", &exampleCharacter::Damage);
}

void exampleCharacter::Damage(float damage) { health = DemoMath::subtract(health, DemoMath::truncate(damage)); }

void exampleCharacter::showHealth() {
    if (healthText) healthText->text = "HEALTH  " + std::to_string(health);
}

void exampleCharacter::onStart() {
    // Starting equal stops the first onUpdate from seeing a change; the showHealth call below
    // writes the first label instead.
    previousHealth = health;
    if (!cam) cam = engine::Camera::main();
    rend = object().getComponent<engine::MeshRenderer>();
    tr = &transform();
    showHealth();
}

void exampleCharacter::onUpdate() {
    if (cam) {
        const engine::Vec2 mouse = engine::Input::mousePosition();
        // The camera's height doubles as the distance in front of it, so a camera at y = 10
        // looking straight down gives a point 10 units below, at y = 0.
        const float depth = cam->transform().position().y;
        transform().setPosition(cam->screenToWorldPoint(engine::Vec3(mouse.x, mouse.y, depth)));
    }
    if (health != previousHealth) showHealth();
    previousHealth = health;

    if (engine::Input::getMouseButtonDown(0)) {
        if (colli) colli->isTrigger = true;
        if (rend) rend->setSharedMaterial(mat2.get());
    }
    if (engine::Input::getMouseButtonUp(0)) {
        if (colli) colli->isTrigger = false;
        if (rend) rend->setSharedMaterial(mat1.get());
    }
    // Press and release must come in pairs: a scale of 1 goes to 2 and back to 1. If the release
    // is not seen here, the object stays doubled.
    if (engine::Input::getMouseButtonDown(1)) transform().setLocalScale(transform().localScale() * 2.0f);
    if (engine::Input::getMouseButtonUp(1)) transform().setLocalScale(transform().localScale() * 0.5f);
}

} // namespace Stravane
