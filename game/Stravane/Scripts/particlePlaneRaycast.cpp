/*
 * Projects the watched emitter's bullets onto a plane and marks the crossings with a second
 * emitter. onStart settles the watched emitter, the buffer size and the plane object; onUpdate
 * then copies the bullets, clears the old markers, rebuilds the plane from the object's current
 * pose and emits one marker per bullet heading towards it.
 */
#include "game/Stravane/Scripts/particlePlaneRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/Stravane/Scripts/ParticleManager.h"

ENGINE_COMPONENT(Stravane::particlePlaneRaycast);

namespace Stravane {

namespace {
// A vector too short to normalize becomes zero instead of being divided by a near-zero length. A
// resting bullet thus gets a zero direction, so d is 0 and it leaves no marker.
engine::Vec3 unitOrZero(engine::Vec3 v) {
    const float len = glm::length(v);
    return len > 0.00001f ? v / len : engine::Vec3(0.0f);
}
} // namespace

void particlePlaneRaycast::describe(engine::Schema<particlePlaneRaycast>& s) {
    s.field("number", &particlePlaneRaycast::number)
        .field("particle", &particlePlaneRaycast::particle)
        .field("hitParticle", &particlePlaneRaycast::hitParticle)
        .field("planeObject", &particlePlaneRaycast::planeObject);
}

void particlePlaneRaycast::warnOnce(const char* what) {
    // One flag serves all the messages, so only the first problem met is logged.
    if (warned_) return;
    engine::Log::warning(std::string("particlePlaneRaycast on ") + object().name() + ": " + what);
    warned_ = true;
}

void particlePlaneRaycast::onStart() {
    if (!particle) {
        ParticleManager* registry = ParticleManager::manager.get();
        if (registry && number >= 0 && number < static_cast<int>(registry->particle.size()))
            particle = registry->particle[static_cast<std::size_t>(number)];
    }
    if (particle) particles.resize(static_cast<std::size_t>(std::max(0, particle->capacity)));
    if (!planeObject) {
        if (engine::Object* player = object().world().findWithTag("Player")) planeObject = &player->transform();
    }
}

void particlePlaneRaycast::onUpdate() {
    if (!particle) return warnOnce("no watched emitter");
    if (!hitParticle) return warnOnce("no marker emitter");
    length = particle->getParticles(particles.data(), static_cast<int>(particles.size()));
    // Clearing comes before the exits below, so old markers vanish even when no bullet is alive or
    // the plane object is gone.
    hitParticle->clear(true);
    if (length == 0) return;
    if (!planeObject) return warnOnce("no plane object");

    ParticleManager* registry = ParticleManager::manager.get();
    em = registry ? registry->emitParamsDefault : engine::EmitParams{};
    const engine::Vec3 n = unitOrZero(planeObject->forward());
    // Points p on the plane satisfy dot(n, p) + distance = 0: with n = (0, 0, 1) and the object at
    // z = 5, distance is -5.
    plane = engine::Plane(n, -glm::dot(n, planeObject->position()));

    // "d is 0" is the approximate-equality test against 0, which only an exact 0 (or a
    // denormal) passes.
    const float tiny = 8.0f * std::numeric_limits<float>::denorm_min();
    for (int i = 0; i < length; ++i) {
        const engine::Particle& bullet = particles[static_cast<std::size_t>(i)];
        ray = engine::Ray(bullet.position, unitOrZero(bullet.velocity));
        const float d = glm::dot(ray.direction, plane.normal());
        // With that plane, a bullet at z = 2 flying along +z gets (-2 + 5) / 1 = 3, a marker at z
        // = 5; flying along -z it gets -3.
        rayDistance = std::fabs(d) < tiny ? 0.0f : (-glm::dot(ray.origin, plane.normal()) - plane.distance()) / d;
        // Skips planes behind the bullet and parallel paths, and the negated test rejects NaN too.
        if (!(rayDistance > 0.0f)) continue;
        em.at(ray.origin + ray.direction * rayDistance).moving(engine::Vec3(0.0f)).living(1.0f).sized(bullet.size);
        hitParticle->emit(em, 1);
    }
}

} // namespace Stravane
