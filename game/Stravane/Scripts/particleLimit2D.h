#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/particles/ParticleEmitter.h"

namespace engine {
class Camera;
}

namespace Stravane {

// Flattens every particle of its own emitter onto the plane `depth` units in front of `cam`,
// keeping where it appears on screen. Velocities stay, so it runs again after every frame.
class particleLimit2D : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> cam; // scene
    float depth = 15.0f;
    engine::Ref<engine::ParticleEmitter> particle;
    std::vector<engine::Particle> particles;

    static void describe(engine::Schema<particleLimit2D>& s);

protected:
    void onStart() override;
    void onLateUpdate() override;
};

} // namespace Stravane
