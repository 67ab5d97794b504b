#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class ParticleEmitter;
class Text;
} // namespace engine

namespace Stravane {

// Shows how many bullets are alive in the registry and in a few further emitters.
class particleCounter : public engine::Behaviour {
public:
    int count = 0;
    std::string counterString = "BulletCount";
    engine::Ref<engine::Text> counterText;
    std::vector<engine::Ref<engine::ParticleEmitter>> additionParticleSystem;

    static void describe(engine::Schema<particleCounter>& s);

protected:
    void onUpdate() override;
};

} // namespace Stravane
