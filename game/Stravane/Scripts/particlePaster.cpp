#include "game/Stravane/Scripts/particlePaster.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"

ENGINE_COMPONENT(Stravane::particlePaster);

namespace Stravane {

void particlePaster::describe(engine::Schema<particlePaster>& s) {
    s.field("particle", &particlePaster::particle).field("autoRemove", &particlePaster::autoRemove);
}

void particlePaster::onStart() {
    if (!particle) particle = object().getComponent<engine::ParticleEmitter>();
    if (!particle) particle = &object().addComponent<engine::ParticleEmitter>();
    particles.resize(static_cast<std::size_t>(std::max(0, particle->capacity)));
    owner_.resize(particles.size());
    if (autoRemove) startRoutine(AutoRemove());
}

void particlePaster::Add(engine::Transform* tr) {
    if (!tr) return;
    if (std::find(others.begin(), others.end(), tr) != others.end()) return;
    others.emplace_back(tr);
    go.emplace_back(&tr->object());
    pins_.push_back(0);
    if (!warnedFull_ && particle && static_cast<int>(others.size()) > particle->capacity) {
        // Tracked, but it gets no particle until others leave.
        engine::Log::warning("particlePaster on " + object().name() + ": more tracked objects than the emitter holds");
        warnedFull_ = true;
    }
}

void particlePaster::Remove(engine::Transform* tr) {
    if (!tr) return;
    const auto it = std::find(others.begin(), others.end(), tr);
    if (it != others.end()) removeAt(static_cast<std::size_t>(it - others.begin()));
}

void particlePaster::removeAt(std::size_t i) {
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
    go.erase(go.begin() + static_cast<std::ptrdiff_t>(i));
    pins_.erase(pins_.begin() + static_cast<std::ptrdiff_t>(i));
}

void particlePaster::dropDestroyed() {
    for (std::size_t i = 0; i < others.size();) {
        if (!others[i] || !go[i]) removeAt(i);
        else ++i;
    }
}

engine::Routine particlePaster::AutoRemove() {
    for (;;) {
        // Every entry is tested once: after a removal the next entry moves into slot i.
        for (std::size_t i = 0; i < others.size();) {
            if (!go[i] || !others[i] || !go[i]->activeSelf()) removeAt(i);
            else ++i;
        }
        // Hands control back until the next frame; without it the endless loop would never return.
        co_await engine::nextFrame();
    }
}

void particlePaster::onLateUpdate() {
    if (!particle) return;
    // A tracked object destroyed without Remove would otherwise freeze every pin.
    dropDestroyed();
    const int tracked = static_cast<int>(others.size());
    const int missingCount = tracked - particle->particleCount();
    if (missingCount > 0) particle->emit(missingCount);
    const int count = particle->getParticles(particles.data(), static_cast<int>(particles.size()));
    pair(count);
    for (int j = 0; j < count; ++j) {
        engine::Particle& q = particles[static_cast<std::size_t>(j)];
        const int entry = owner_[static_cast<std::size_t>(j)];
        // A marker nobody holds any more (its object was removed) goes, rather than drifting off.
        if (entry < 0) q.remainingLifetime = 0.0f;
        else q.position = others[static_cast<std::size_t>(entry)]->position();
    }
    particle->setParticles(particles.data(), count);
}

// Each entry keeps the particle it was given (by id), so removing one entry never moves the
// markers of the others; an entry whose particle expired takes a free one.
void particlePaster::pair(int count) {
    std::fill(owner_.begin(), owner_.begin() + count, -1);
    for (std::size_t i = 0; i < pins_.size(); ++i) {
        if (pins_[i] == 0) continue;
        const engine::Particle* begin = particles.data();
        const engine::Particle* end = begin + count;
        const engine::Particle* found = std::find_if(begin, end,
                                                     [&](const engine::Particle& q) { return q.id == pins_[i]; });
        if (found == end) pins_[i] = 0;
        else owner_[static_cast<std::size_t>(found - particles.data())] = static_cast<int>(i);
    }
    int free = 0;
    for (std::size_t i = 0; i < pins_.size(); ++i) {
        if (pins_[i] != 0) continue;
        while (free < count && owner_[static_cast<std::size_t>(free)] >= 0) ++free;
        if (free == count) break;
        owner_[static_cast<std::size_t>(free)] = static_cast<int>(i);
        pins_[i] = particles[static_cast<std::size_t>(free)].id;
    }
}

} // namespace Stravane
