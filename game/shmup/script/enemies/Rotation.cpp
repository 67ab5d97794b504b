/*
 * Turns an object either endlessly about its own up axis or back and forth between two yaw angles,
 * while the scene is playing. onStart saves the original rotation and prepares both end poses;
 * onUpdate picks the mode by rotationLimit. The meaning of rotationSpeed changes with it: an angle
 * per second when free, an easing rate when limited.
 */
#include "game/shmup/script/enemies/Rotation.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/PermamentElementOnMap.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::Rotation);

namespace shmup {

void Rotation::describe(engine::Schema<Rotation>& s) {
    s.field("rotationSpeed", &Rotation::rotationSpeed)
        .field("randomStartRotationAngle", &Rotation::randomStartRotationAngle)
        .field("rotationLimit", &Rotation::rotationLimit)
        .field("maxAngle", &Rotation::maxAngle)
        .field("minAngle", &Rotation::minAngle)
        .field("approximation", &Rotation::approximation)
        .message("ResetMe", &Rotation::ResetMe);
}

void Rotation::onStart() {
    if (object().getComponent<PermamentElementOnMap>())
        if (SceneManager* manager = SceneManager::sceneManager) manager->rotationToReset.emplace_back(this);
    // Saved before the random start angle is applied, so ResetMe returns to the placed rotation
    // and not to the random one.
    originalRotation = transform().rotation();
    maxTargetRotation = engine::Vec3(0.0f, maxAngle, 0.0f);
    minTargetRotation = engine::Vec3(0.0f, minAngle, 0.0f);
    if (randomStartRotationAngle) {
        engine::Random& random = engine::Random::global();
        const float yaw = rotationLimit ? random.range(minAngle, maxAngle) : static_cast<float>(random.range(0, 360));
        startRotation = engine::Vec3(0.0f, yaw, 0.0f);
        transform().setRotation(engine::euler(startRotation));
    }
}

void Rotation::onUpdate() {
    const SceneManager* manager = SceneManager::sceneManager;
    if (!manager || manager->currentSceneStatus != SceneManager::SceneStatus::Playing) return;
    const float dt = clock().deltaTime();
    if (!rotationLimit) {
        transform().rotate(engine::kVec3Up, rotationSpeed * dt, engine::Space::Self);
        return;
    }
    const engine::Quat target = engine::euler(rotateTowardMaxAngle ? maxTargetRotation : minTargetRotation);
    // Each frame covers a share of what is left, for example 4 percent with rotationSpeed 2 and a
    // frame of 0.02 s, so the turn slows down near each end.
    const engine::Quat turned = engine::slerp(transform().rotation(), target, engine::clamp01(dt * rotationSpeed));
    transform().setRotation(turned);
    // Since the easing may never land exactly on the target, approximation decides when the end
    // counts as reached; at 0 the direction would not flip.
    if (engine::angle(target, turned) < approximation) rotateTowardMaxAngle = !rotateTowardMaxAngle;
}

void Rotation::ResetMe() { transform().setRotation(originalRotation); }

} // namespace shmup
