/*
 * Runs a timed shot loop: onStart launches DoShot, which waits once, looks up its target once and
 * then alternates shoot with the repeat pause. shoot fetches the registry and settings each time
 * and hands the pattern to ShotSelector, either along a computed direction or with the shooter's
 * own transform.
 */
#include "game/Stravane/Example/script/ParticleShooter.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Routine.h"

ENGINE_COMPONENT(Stravane::ParticleShooter);

namespace Stravane {

void ParticleShooter::describe(engine::Schema<ParticleShooter>& s) {
    s.field("type", &ParticleShooter::type)
        .field("parameter", &ParticleShooter::parameter)
        .field("repeatDelay", &ParticleShooter::repeatDelay)
        .field("startDeley", &ParticleShooter::startDeley)
        .field("aim", &ParticleShooter::aim);
}

void ParticleShooter::onStart() { startRoutine(DoShot()); }

engine::Routine ParticleShooter::DoShot() {
    co_await engine::waitSeconds(startDeley);
    // Taken once: a target destroyed later makes every following shot unaimed.
    engine::Ref<engine::Transform> self = &transform();
    engine::Ref<engine::Object> target = object().world().findWithTag("Player");
    for (;;) {
        if (self) shoot(*self, target.get());
        // The engine resumes a wait of 0 or less in the next frame, never in this one.
        co_await engine::waitSeconds(repeatDelay);
    }
}

void ParticleShooter::shoot(engine::Transform& self, engine::Object* target) {
    ParticleManager* registry = ParticleManager::manager.get();
    if (!registry || !parameter) {
        // The flag covers both causes, so only the first one met is reported. Shots begin as soon
        // as both the registry and the parameter are there, since they are tested at each shot.
        if (!warnedNoRegistry_)
            engine::Log::warning(!registry ? "ParticleShooter: no ParticleManager in the scene; shots skipped"
                                           : "ParticleShooter: no parameter; shots skipped");
        warnedNoRegistry_ = true;
        return;
    }
    const ShotParameter& param = *parameter;
    if (aim && target) {
        engine::Vec3 forward = target->transform().position() - self.position();
        const float len = glm::length(forward);
        // An offset of (3, 0, 4) has length 5 and gives (0.6, 0, 0.8); a target at the shooter's
        // own position gives a zero direction instead of a division by zero.
        forward = len > 0.00001f ? forward / len : engine::Vec3(0.0f);
        registry->ShotSelector(type, param, self.position(), forward, engine::kVec3Up);
    } else {
        // Also taken when aim is on but no target was found.
        registry->ShotSelector(type, param, &self);
    }
}

} // namespace Stravane
