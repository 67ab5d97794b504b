/*
 * Starts the boss fight the first time an object tagged Player enters the volume, hiding the timer
 * beforehand. It registers itself with the scene manager in onStart, and triggered blocks later
 * entries.
 */
#include "game/shmup/script/enemies/boss/BossTrigger.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "game/shmup/script/enemies/boss/Boss.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/misc/TimerManager.h"

ENGINE_COMPONENT(shmup::BossTrigger);

namespace shmup {

void BossTrigger::describe(engine::Schema<BossTrigger>& s) {
    s.field("target", &BossTrigger::target).field("triggered", &BossTrigger::triggered);
}

void BossTrigger::onStart() {
    if (SceneManager* manager = SceneManager::sceneManager) manager->stageBossTrigger = this;
}

void BossTrigger::onTriggerEnter(engine::Collider& other) {
    if (triggered || !other.object().compareTag("Player")) return;
    if (TimerManager* timer = TimerManager::timerManager) timer->HideTimer();
    if (Boss* boss = target.get()) boss->ActivateMe();
    // Set even when there is no target, so the timer is hidden only once.
    triggered = true;
}

} // namespace shmup
