#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/time/Routine.h"

namespace Stravane {

// Keeps one particle on each tracked object: each tracked entry pins a particle of its own,
// known by its id, and missing particles are emitted after every frame.
class particlePaster : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleEmitter> particle; // scene; else the own object's, else a new one
    bool autoRemove = false;
    std::vector<engine::Particle> particles;
    std::vector<engine::Ref<engine::Transform>> others;
    std::vector<engine::Ref<engine::Object>> go;

    void Add(engine::Transform* tr);
    void Remove(engine::Transform* tr);
    // Drops every tracked object that is switched off (or gone), once per frame.
    engine::Routine AutoRemove();

    static void describe(engine::Schema<particlePaster>& s);

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    void removeAt(std::size_t i);
    void dropDestroyed();
    void pair(int count);
    std::vector<std::uint32_t> pins_; // per tracked entry: the id of its particle, 0 for none
    std::vector<int> owner_;          // per live particle of a pass: its entry, -1 for none
    bool warnedFull_ = false;
};

} // namespace Stravane
