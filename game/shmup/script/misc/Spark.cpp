/*
 * Plays a spark's effect, parks the object and brings it back on request, so one object can serve
 * many hits. Creation and RecycleMe both go through SparkOn, which schedules PutMeInGarbage by its
 * message name for when the effect's duration is over.
 */
#include "game/shmup/script/misc/Spark.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::Spark);

namespace shmup {

void Spark::describe(engine::Schema<Spark>& s) { s.message("PutMeInGarbage", &Spark::PutMeInGarbage); }

void Spark::onCreate() {
    myTransform = &transform();
    myParticleSystem = object().getComponent<engine::ParticleEmitter>();
    SparkOn();
}

void Spark::SparkOn() {
    object().setParent(nullptr, true);
    object().setActive(true);
    // Without a particle emitter the delay stays zero, and the spark is parked without lingering.
    float duration = 0.0f;
    if (engine::ParticleEmitter* effect = myParticleSystem.get()) {
        effect->play();
        duration = effect->duration;
    }
    invoke("PutMeInGarbage", duration);
}

void Spark::PutMeInGarbage() {
    object().setActive(false);
    SceneManager* manager = SceneManager::sceneManager;
    object().setParent(manager && manager->sparksGarbage ? &manager->sparksGarbage->object() : nullptr, true);
}

void Spark::RecycleMe(engine::Vec3 newPosition) {
    transform().setPosition(newPosition);
    SparkOn();
}

} // namespace shmup
