/*
 * Turns the object toward a target transform late in each frame while the scene is playing. The
 * target comes from the scene manager at start, and the turn is either an instant snap or an eased
 * one that can be held within Euler limits.
 */
#include "game/shmup/script/enemies/AutoAiming.h"

#include <cmath>

#include "engine/core/TypeOf.h"
#include "engine/editor/DebugDraw.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::AutoAiming);

namespace shmup {

void AutoAiming::describe(engine::Schema<AutoAiming>& s) {
    s.field("target", &AutoAiming::target)
        .field("rotationSpeed", &AutoAiming::rotationSpeed)
        .field("smooth", &AutoAiming::smooth)
        .field("rotationLimit", &AutoAiming::rotationLimit)
        .field("minX", &AutoAiming::minX)
        .field("maxX", &AutoAiming::maxX)
        .field("minY", &AutoAiming::minY)
        .field("maxY", &AutoAiming::maxY)
        .field("minZ", &AutoAiming::minZ)
        .field("maxZ", &AutoAiming::maxZ);
}

void AutoAiming::onStart() {
    // Replaces a target set beforehand; without a scene manager that earlier target stays in use.
    if (const SceneManager* manager = SceneManager::sceneManager) target = manager->playerTransform;
}

void AutoAiming::onLateUpdate() {
    const SceneManager* manager = SceneManager::sceneManager;
    if (!manager || manager->currentSceneStatus != SceneManager::SceneStatus::Playing) return;
    const engine::Transform* aim = target.get();
    if (!aim) return;
    const engine::Vec3 toTarget = aim->position() - transform().position();
    // The snap path returns early, so rotationSpeed and the angle limits apply only when smooth is
    // on.
    if (!smooth) {
        transform().setRotation(engine::lookRotation(toTarget));
        return;
    }
    engine::Quat desired = engine::lookRotation(toTarget);
    if (rotationLimit) {
        engine::Vec3 angles = engine::eulerAngles(desired);
        // The limits are compared with angles in 0 to 360.
        const auto wrap = [](float a) {
            const float w = std::fmod(a, 360.0f);
            return w < 0.0f ? w + 360.0f : w;
        };
        // Each axis is clamped as a plain number, not as an arc. With limits 0 and 45, an angle of
        // -30 wraps to 330 and ends at 45, not at 0.
        angles.x = engine::clamp(wrap(angles.x), minX, maxX);
        angles.y = engine::clamp(wrap(angles.y), minY, maxY);
        angles.z = engine::clamp(wrap(angles.z), minZ, maxZ);
        desired = engine::euler(angles);
    }
    // Covers a share of the remaining turn: at speed 2 and a 0.02 second frame that is 0.04 of it,
    // so the motion slows near the goal. The clamp stops a long frame from overshooting.
    transform().setRotation(engine::slerp(transform().rotation(), desired, engine::clamp01(clock().deltaTime() * rotationSpeed)));
}

void AutoAiming::onDrawGizmos(engine::DebugDraw& draw) {
    if (engine::Transform* aim = target.get())
        draw.line(transform().position(), aim->position(), engine::Color(1.0f, 0.92f, 0.016f, 1.0f));
}

} // namespace shmup
