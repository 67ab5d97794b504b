#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/particles/SweepSnapshot.h"

namespace Stravane {

// Tests a sphere around each bullet of its own emitter against the colliders of `layer`;
// every overlapping bullet sends the damage message to `target` and dies.
class particleCheckSphere : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target; // scene; the object tagged "Player" when empty
    engine::LayerMask layer{};             // scene
    float radiusMultiply = 0.5f;
    std::string message = "Damage";
    engine::Ref<engine::ParticleEmitter> particle;
    std::vector<engine::Particle> particles;
    float power = 1.0f;
    engine::Vec3 pos{0.0f};

    static void describe(engine::Schema<particleCheckSphere>& s);

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    void warnAboutWalls();
    bool warnedNoTarget_ = false;
    engine::SweepSnapshot nearby_;
    std::vector<int> hits_; // live indices of this frame's hits
};

} // namespace Stravane
