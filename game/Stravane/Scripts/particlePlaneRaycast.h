#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/particles/ParticleEmitter.h"

namespace Stravane {

// Every frame shows one marker particle on `hitParticle` where each watched bullet's straight
// path crosses the plane through `planeObject` facing along its forward axis.
class particlePlaneRaycast : public engine::Behaviour {
public:
    int number = 0;                                // registry emitter when `particle` is empty
    engine::Ref<engine::ParticleEmitter> particle; // scene
    std::vector<engine::Particle> particles;
    engine::Ref<engine::ParticleEmitter> hitParticle; // scene
    engine::Ref<engine::Transform> planeObject;       // scene; the object tagged "Player" when empty
    int length = 0;
    engine::EmitParams em{};
    engine::Plane plane{};
    engine::Ray ray{};
    float rayDistance = 0.0f;

    static void describe(engine::Schema<particlePlaneRaycast>& s);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    bool warned_ = false;
    void warnOnce(const char* what);
};

} // namespace Stravane
