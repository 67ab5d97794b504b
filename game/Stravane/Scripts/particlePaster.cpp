/*
 * Pins an emitter's particles to a changing list of tracked transforms. Add and Remove edit the
 * list, the optional AutoRemove routine thins it out, and onLateUpdate emits what is lacking and
 * moves the particles. The vectors others and go run in parallel, so an index means the same
 * object in both and also picks the particle that follows it.
 */
#include "game/Stravane/Scripts/particlePaster.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/io/log/Log.h"

ENGINE_COMPONENT(Stravane::particlePaster);

namespace Stravane {

void particlePaster::describe(engine::Schema<particlePaster>& s) {
    s.field("particle", &particlePaster::particle).field("autoRemove", &particlePaster::autoRemove);
}

void particlePaster::onStart() {
    if (!particle) particle = object().getComponent<engine::ParticleEmitter>();
    if (!particle) particle = &object().addComponent<engine::ParticleEmitter>();
    particles.resize(static_cast<std::size_t>(std::max(0, particle->capacity)));
    if (autoRemove) startRoutine(AutoRemove());
}

void particlePaster::Add(engine::Transform* tr) {
    if (!tr) return;
    if (std::find(others.begin(), others.end(), tr) != others.end()) return;
    others.emplace_back(tr);
    go.emplace_back(&tr->object());
    // Add can run before onStart has settled the emitter, so particle is tested before its
    // capacity is read.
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

// Both vectors lose the same slot to stay parallel. Later entries move down one, so each of them
// takes over the particle before its old one.
void particlePaster::removeAt(std::size_t i) {
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(i));
    go.erase(go.begin() + static_cast<std::ptrdiff_t>(i));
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
    // Only the shortfall is emitted: 5 tracked objects and 3 live particles give 2 new ones. It
    // happens before the copy so that the new particles can be part of it.
    const int missingCount = tracked - particle->particleCount();
    if (missingCount > 0) particle->emit(missingCount);
    const int count = particle->getParticles(particles.data(), static_cast<int>(particles.size()));
    // The two counts can differ: objects beyond the live particles go without a pin, and surplus
    // particles keep their own position.
    const int pinned = std::min(tracked, count);
    for (int i = 0; i < pinned; ++i)
        particles[static_cast<std::size_t>(i)].position = others[static_cast<std::size_t>(i)]->position();
    particle->setParticles(particles.data(), count);
}

} // namespace Stravane
