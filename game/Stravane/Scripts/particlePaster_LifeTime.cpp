#include "game/Stravane/Scripts/particlePaster_LifeTime.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(Stravane::particlePaster_LifeTime);

namespace Stravane {

void particlePaster_LifeTime::describe(engine::Schema<particlePaster_LifeTime>& s) {
    s.field("particle", &particlePaster_LifeTime::particle);
}

engine::ParticleEmitter* particlePaster_LifeTime::emitter() {
    if (!particle) particle = object().getComponent<engine::ParticleEmitter>();
    if (!particle) particle = &object().addComponent<engine::ParticleEmitter>();
    if (particles.empty()) particles.resize(static_cast<std::size_t>(std::max(0, particle->capacity)));
    return particle.get();
}

void particlePaster_LifeTime::onStart() { emitter(); }

void particlePaster_LifeTime::Add(engine::Transform* tr) {
    // A second Add of a tracked object changes nothing: the next pass rewrites its particle
    // from the running countdown anyway.
    if (!tr || std::find(others.begin(), others.end(), tr) != others.end()) return;
    engine::ParticleEmitter* e = emitter();
    others.emplace_back(tr);
    lifeTime.push_back(e->startLifetime);
    // One particle at the object, at rest, of the start size, with the emitter's own lifetime:
    // the single shot at speed 0, done on the emitter itself so no registry is needed.
    engine::EmitParams params;
    params.at(tr->position()).moving(engine::Vec3(0.0f)).sized(e->startSize);
    const int before = e->particleCount();
    e->emit(params, 1);
    // The entry holds that particle by its id; a full emitter gives it none.
    ids_.push_back(e->particleCount() > before ? e->particleAt(e->particleCount() - 1).id : 0u);
}

void particlePaster_LifeTime::Remove(engine::Transform* tr) {
    if (!tr) return;
    const auto it = std::find(others.begin(), others.end(), tr);
    if (it != others.end()) removeAt(static_cast<std::size_t>(it - others.begin()));
}

void particlePaster_LifeTime::removeAt(std::size_t i) {
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
    lifeTime.erase(lifeTime.begin() + static_cast<std::ptrdiff_t>(i));
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(i));
}

void particlePaster_LifeTime::onLateUpdate() {
    if (!particle) return;
    const float dt = clock().deltaTime();
    for (float& left : lifeTime) left -= dt;
    const int count = particle->getParticles(particles.data(), static_cast<int>(particles.size()));
    for (std::size_t i = 0; i < others.size();) {
        // A destroyed object leaves like an expired one.
        if (lifeTime[i] <= 0.2f || !others[i]) {
            removeAt(i);
            continue;
        }
        // Paired by id: an expired entry's particle runs out where it is, and no other
        // entry's marker is left behind at an old place.
        engine::Particle* end = particles.data() + count;
        engine::Particle* q = std::find_if(particles.data(), end,
                                           [&](const engine::Particle& p) { return p.id == ids_[i]; });
        if (ids_[i] != 0 && q != end) {
            q->position = others[i]->position();
            q->remainingLifetime = lifeTime[i];
        }
        ++i;
    }
    particle->setParticles(particles.data(), count);
}

} // namespace Stravane
