#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/particles/Particle.h"

namespace engine {
class ParticleEmitter;
class Transform;
} // namespace engine

namespace Stravane {

// Sends every particle of its own emitter at the player, at speed 1, every frame.
class exampleParticleLookat : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleEmitter> particle;
    std::vector<engine::Particle> particles;
    engine::Ref<engine::Transform> target;

    static void describe(engine::Schema<exampleParticleLookat>& s);

protected:
    void onStart() override;
    void onUpdate() override;
};

} // namespace Stravane
