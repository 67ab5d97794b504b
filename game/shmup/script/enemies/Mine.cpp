/*
 * Moves a mine from armed to triggered to spent, and back again through RestoreMe. The update
 * watches the timer or the player's distance, and a hit can also trigger it; each way leads to
 * TriggerMine, which schedules MineExplode by name. The two flags mineActive and mineTriggered
 * carry the state between these steps.
 */
#include "game/shmup/script/enemies/Mine.h"

#include <limits>

#include "engine/core/TypeOf.h"
#include "engine/editor/DebugDraw.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/EmitterGroup.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::Mine);

namespace shmup {

void Mine::describe(engine::Schema<Mine>& s) {
    s.base<Enemy>()
        .field("damageTriggerMine", &Mine::damageTriggerMine)
        .field("mineType", &Mine::mineType)
        .field("proximityTrigger", &Mine::proximityTrigger)
        .field("timerTrigger", &Mine::timerTrigger)
        .field("startTime", &Mine::startTime)
        .field("mineActive", &Mine::mineActive)
        .field("mineTriggered", &Mine::mineTriggered)
        .field("triggerColor", &Mine::triggerColor)
        .field("explosionDelay", &Mine::explosionDelay)
        .field("emitterGroup", &Mine::emitterGroup)
        .message("TriggerMine", &Mine::TriggerMine)
        .message("MineExplode", &Mine::MineExplode)
        .message("Shot", &Mine::Shot);
}

void Mine::onStart() {
    Enemy::onStart();
    enemyType = EnemyType::mine;
    mineActive = true;
}

void Mine::onUpdate() {
    if (!mineActive) return;
    if (mineTriggered) {
        maxPulses = std::numeric_limits<float>::infinity();
        PulseColor(triggerColor, 0.5f);
        return;
    }
    if (mineType == MineType::proximity) {
        const SceneManager* manager = SceneManager::sceneManager;
        const engine::Transform* player = manager ? manager->playerTransform.get() : nullptr;
        // Without a manager or a player transform a proximity mine just waits.
        if (player && glm::distance(player->position(), transform().position()) < proximityTrigger) TriggerMine();
    } else if (clock().timeSinceSceneLoad() > startTime + timerTrigger) {
        TriggerMine();
    }
}

void Mine::onBecameVisible() {
    // The countdown starts when the mine comes into view: seen at 12 seconds with timerTrigger 5,
    // it triggers once the scene time passes 17.
    if (timerTrigger > 0.0f) startTime = clock().timeSinceSceneLoad();
}

void Mine::TriggerMine() {
    // Update, damage and messages can all arrive here, so the flag keeps a second call from
    // scheduling another explosion.
    if (mineTriggered) return;
    mineTriggered = true;
    // The name must match the message registered in describe.
    invoke("MineExplode", explosionDelay);
}

void Mine::TakeDamage(float damage) {
    // The base runs first so that hp already includes this hit; a mine killed by it is not
    // triggered as well.
    Enemy::TakeDamage(damage);
    if (damage > 0.0f && damageTriggerMine && hp > 0.0f) TriggerMine();
}

void Mine::MineExplode() {
    // A mine killed while its explosion was pending stays dead.
    if (dying) return;
    const SceneManager* manager = SceneManager::sceneManager;
    if (!manager || manager->currentSceneStatus != SceneManager::SceneStatus::Playing) return;
    mineTriggered = false;
    if (EmitterGroup* group = emitterGroup.get()) {
        group->canShot = true;
        group->blastOnlyOnce = true;
        group->object().setActive(true);
        group->Shot();
    }
    // Ends the work in onUpdate until RestoreMe arms the mine again.
    mineActive = false;
    if (engine::Object* collider = avatarColliderObj.get()) collider->setActive(false);
}

void Mine::RestoreMe() {
    Enemy::RestoreMe();
    // Drops an explosion still pending from before the restore, which would otherwise set off the
    // newly armed mine.
    cancelInvoke();
    if (engine::Object* collider = avatarColliderObj.get()) collider->setActive(true);
    mineActive = true;
    mineTriggered = false;
    if (EmitterGroup* group = emitterGroup.get()) {
        group->object().setActive(false);
        group->ResetMe();
    }
}

void Mine::Shot() {
    if (EmitterGroup* group = emitterGroup.get()) group->Shot();
}

void Mine::onDrawGizmosSelected(engine::DebugDraw& draw) {
    draw.wireSphere(transform().position(), proximityTrigger, engine::Color(1.0f, 0.0f, 1.0f, 1.0f));
}

} // namespace shmup
