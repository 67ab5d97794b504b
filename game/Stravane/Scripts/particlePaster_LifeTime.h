#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/particles/ParticleEmitter.h"

namespace Stravane {

// Keeps one particle on each tracked object for the emitter's start lifetime: each entry
// counts down and is dropped once 0.2 s or less is left, its particle running out by itself.
class particlePaster_LifeTime : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleEmitter> particle; // scene; else the own object's, else a new one
    std::vector<engine::Particle> particles;
    std::vector<engine::Ref<engine::Transform>> others;
    std::vector<float> lifeTime;

    void Add(engine::Transform* tr);
    void Remove(engine::Transform* tr);

    static void describe(engine::Schema<particlePaster_LifeTime>& s);

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    // Steps 1 and 2 of the set-up, also for an Add before the first frame.
    engine::ParticleEmitter* emitter();
    void removeAt(std::size_t i);
    std::vector<std::uint32_t> ids_; // per tracked entry: the id of its particle, 0 for none
};

} // namespace Stravane
