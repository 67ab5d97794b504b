#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/particles/ParticleEmitter.h"

namespace Stravane {

// Turns each particle of its own emitter so the sprite points along its flight, measured
// against a camera's up axis (degrees, signed by which side of the up axis it flies).
class particleBillboardRotation : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> cam; // scene; the main camera's pose when empty
    engine::Ref<engine::ParticleEmitter> particle;
    std::vector<engine::Particle> particles;
    int length = 0;
    double angle = 0.0;
    engine::Vec3 cross{0.0f};
    engine::Vec3 up{0.0f};

    static void describe(engine::Schema<particleBillboardRotation>& s);

protected:
    void onStart() override;
    void onLateUpdate() override;
};

} // namespace Stravane
