#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/Stravane/Scripts/ParticleManager.h"
#include "tests/support/WorldTest.h"

namespace demotest {

// A scene registry of `n` quiet emitters: no emission of their own, long-lived particles at
// rest unless a test gives them a speed, simulated in world space.
class DemoRegistryTest : public test::WorldTest {
protected:
    void makeRegistry(int n = 9, float startSpeed = 0.0f) {
        engine::Object& holder = world().createObject("ParticleManager");
        holder.setActive(false);
        registry = &holder.addComponent<Stravane::ParticleManager>();
        for (int i = 0; i < n; ++i) {
            engine::Object& o = world().createObject("Emitter" + std::to_string(i), &holder);
            auto& e = o.addComponent<engine::ParticleEmitter>();
            e.emissionRate = 0.0f;
            e.startLifetime = 100.0f;
            e.startSpeed = startSpeed;
            e.capacity = 256;
            emitters.push_back(&e);
            registry->particle.emplace_back(&e);
            registry->power.push_back(1.0f);
        }
        holder.setActive(true);
    }

    int live(int i) const { return emitters[static_cast<std::size_t>(i)]->particleCount(); }
    const std::vector<engine::Particle>& particlesOf(int i) const {
        return emitters[static_cast<std::size_t>(i)]->particles();
    }

    Stravane::ParticleManager* registry = nullptr;
    std::vector<engine::ParticleEmitter*> emitters;
};

} // namespace demotest
