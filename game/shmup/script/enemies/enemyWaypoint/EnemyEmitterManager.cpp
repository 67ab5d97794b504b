/*
 * Steps through a list of waves and activates each when its delay has run out and the stage is
 * Playing. count is the index of the next entry, nextEmission its due time, and endReached stops
 * the schedule. To run again it needs ResetEmitters and then StartMe, because StartMe leaves
 * endReached as it is.
 */
#include "game/shmup/script/enemies/enemyWaypoint/EnemyEmitterManager.h"

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::EnemyEmitterManager);
ENGINE_RECORD(shmup::EnemyEmitterManager::EnemyEmission);

namespace shmup {

void EnemyEmitterManager::EnemyEmission::describe(engine::Schema<EnemyEmission>& s) {
    s.field("emitter", &EnemyEmission::emitter).field("delay", &EnemyEmission::delay);
}

void EnemyEmitterManager::describe(engine::Schema<EnemyEmitterManager>& s) {
    s.field("emitters", &EnemyEmitterManager::emitters)
        .field("count", &EnemyEmitterManager::count)
        .field("nextEmission", &EnemyEmitterManager::nextEmission)
        .field("endReached", &EnemyEmitterManager::endReached)
        .message("StartMe", &EnemyEmitterManager::StartMe)
        .message("ResetEmitters", &EnemyEmitterManager::ResetEmitters);
}

void EnemyEmitterManager::onStart() { StartMe(); }

void EnemyEmitterManager::StartMe() {
    count = 0;
    if (emitters.empty()) {
        endReached = true; // nothing to release
        return;
    }
    nextEmission = clock().timeSinceSceneLoad() + emitters.front().delay;
}

void EnemyEmitterManager::ResetEmitters() {
    endReached = false;
    for (EnemyEmission& entry : emitters)
        if (EnemyEmitter* wave = entry.emitter.get()) wave->ResetMe();
}

void EnemyEmitterManager::onUpdate() {
    SceneManager* manager = SceneManager::sceneManager;
    // Only the release waits for Playing; the due time is not moved. A delay that runs out earlier
    // releases its wave on the first playing frame.
    if (!manager || manager->currentSceneStatus != SceneManager::SceneStatus::Playing) return;
    if (endReached || count >= static_cast<int>(emitters.size())) return;
    const float now = clock().timeSinceSceneLoad();
    if (!(now > nextEmission)) return;
    if (EnemyEmitter* wave = emitters[static_cast<std::size_t>(count)].emitter.get())
        wave->ActivateMe();
    else
        engine::Log::warning("EnemyEmitterManager: entry " + std::to_string(count) + " has no wave");
    // An entry without a wave is passed over too. The next delay counts from this frame: with a
    // delay of 3, a release at 2.1 s makes the next one due at 5.1.
    ++count;
    if (count < static_cast<int>(emitters.size()))
        nextEmission = now + emitters[static_cast<std::size_t>(count)].delay;
    else
        endReached = true;
}

} // namespace shmup
