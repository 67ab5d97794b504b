/*
 * Keeps the gun turned like the main camera and fires through the registry from the muzzle. A left
 * press gives one burst on `number`, while holding the right button searches for a target and
 * fires one shot on `number2` per frame. The target found is held in `homingTarget` and listed in
 * the paster, and emitter `number2` is steered towards it even when no button is down. It stays
 * the target until pickTarget finds another.
 */
#include "game/Stravane/Example/script/exampleEmitGun.h"

#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/time/Clock.h"
#include "game/Stravane/Example/script/DemoRegistry.h"
#include "game/Stravane/Scripts/particlePaster.h"

ENGINE_COMPONENT(Stravane::exampleEmitGun);

namespace Stravane {

namespace {
// Every layer but the one kept out of queries.
constexpr int kIgnoreQueriesLayer = 2;
engine::LayerMask defaultLayers() { return {~engine::LayerMask::bit(kIgnoreQueriesLayer)}; }
} // namespace

void exampleEmitGun::describe(engine::Schema<exampleEmitGun>& s) {
    s.field("number", &exampleEmitGun::number)
        .field("number2", &exampleEmitGun::number2)
        .field("count", &exampleEmitGun::count)
        .field("muzzule", &exampleEmitGun::muzzule)
        .field("paster", &exampleEmitGun::paster)
        .field("homingTarget", &exampleEmitGun::homingTarget)
        .field("previousHit", &exampleEmitGun::previousHit);
}

void exampleEmitGun::followCamera() {
    if (engine::Camera* cam = engine::Camera::main()) transform().setRotation(cam->transform().rotation());
}

void exampleEmitGun::pickTarget() {
    engine::RaycastHit hit;
    const engine::Vec3 forward = glm::normalize(muzzule->forward());
    // Sweeps a sphere of radius 3 rather than a thin ray, so the aim only has to pass near a
    // target. The distance is unlimited.
    if (!engine::Physics::sphereCast(muzzule->position(), 3.0f, forward, hit, engine::kInfinity, defaultLayers()))
        return;
    if (!hit.collider || hit.collider == previousHit.get()) return;
    // Stored before the body check, so a collider without a rigid body is not examined again while
    // it remains the latest hit. The old homing target stays in force in that case.
    previousHit = hit.collider;
    // The body must sit on the collider's own object, not on a parent.
    if (!hit.collider->object().getComponent<engine::RigidBody>()) return;
    // The old target must leave the paster before `homingTarget` is overwritten, since that
    // reference is what identifies the entry to remove. Otherwise old targets would pile up there.
    if (paster && homingTarget) paster->Remove(homingTarget.get());
    homingTarget = &hit.collider->transform();
    if (paster) paster->Add(homingTarget.get());
}

void exampleEmitGun::onUpdate() {
    followCamera();
    if (muzzule) {
        if (engine::Input::getMouseButtonDown(0)) DemoRegistry::muzzleShot(number, count, *muzzule);
        if (engine::Input::getMouseButton(1)) {
            pickTarget();
            DemoRegistry::muzzleShot(number2, 1, *muzzule);
        }
    }
    if (homingTarget) {
        // The turn is per frame, not scaled by the frame time.
        DemoRegistry::rotateTowards(number2, homingTarget->position(), 0.1f);
        // Scaled by the frame time, so the gain is 10 per second at any frame rate.
        DemoRegistry::addSpeed(number2, 10.0f * clock().deltaTime());
    }
}

// Repeats the turn after the updates, so the gun also matches a camera that moved later in the
// same frame.
void exampleEmitGun::onLateUpdate() { followCamera(); }

} // namespace Stravane
