/*
 * Keeps a list of emitter pointers it does not own and drives them in two passes. The first
 * simulates the emitters and reduces their collision events to distinct pairs in hits_; the second
 * passes those pairs to the behaviours of the struck objects.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"

namespace engine {

void ParticleSystem::add(ParticleEmitter& emitter) {
    // A second entry for the same emitter would simulate it twice per frame.
    if (std::find(emitters_.begin(), emitters_.end(), &emitter) == emitters_.end()) emitters_.push_back(&emitter);
}

void ParticleSystem::remove(ParticleEmitter& emitter) { std::erase(emitters_, &emitter); }

void ParticleSystem::componentDestroyed(Component& component) {
    if (auto* e = dynamic_cast<ParticleEmitter*>(&component)) remove(*e);
}

int ParticleSystem::liveCount() const {
    int n = 0;
    for (const ParticleEmitter* e : emitters_) n += e->particleCount();
    return n;
}

void ParticleSystem::beforeLateUpdate() {
    float dt = world().clock().deltaTime();
    hits_.clear();
    // Index loop: an emitter may be added while another simulates (it starts next frame).
    std::size_t n = emitters_.size();
    // n leaves out emitters appended during the pass; the size check stops the index overrunning
    // if the list shrinks.
    for (std::size_t i = 0; i < n && i < emitters_.size(); ++i) {
        ParticleEmitter* e = emitters_[i];
        e->simulate(dt);
        if (e->destroyWhenFinished && e->finished() && !e->object().isDestroyPending()) world().destroy(e->object());
        if (!e->sendCollisionMessages) continue;
        for (const auto& ev : e->events_) {
            // Two particles of one emitter striking the same object leave one hit; two emitters
            // striking it leave two.
            bool seen = std::any_of(hits_.begin(), hits_.end(), [&](const Hit& h) {
                return h.collider.get() == ev.object && h.emitter.get() == &e->object();
            });
            if (!seen) hits_.push_back({Ref<Object>(const_cast<Object*>(ev.object)), Ref<Object>(e->object())});
        }
    }
    // Handlers run after the whole pass, never inside the particle loop.
    for (auto& h : hits_) {
        Object* target = h.collider.get();
        Object* source = h.emitter.get();
        if (!target || !source || !target->activeInHierarchy()) continue;
        // The size is read again on every turn because a handler may change the target's
        // components.
        for (std::size_t i = 0; i < target->components().size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(target->components()[i].get())) b->onParticleCollision(*source);
    }
}

} // namespace engine
