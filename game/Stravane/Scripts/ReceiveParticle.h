#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/particles/ParticleEmitter.h"

namespace engine {
class RigidBody;
}

namespace Stravane {

// Turns particle collisions with its object into one damage message per colliding emitter
// (damage of one particle x events) and, optionally, a push of the target's body.
class ReceiveParticle : public engine::Behaviour {
public:
    engine::Ref<engine::Object> sendMessageTarget; // scene; the own object when empty
    std::string message = "Damage";
    bool receiveForce = false;
    engine::Ref<engine::RigidBody> rigi;
    std::vector<engine::ParticleCollisionEvent> collisionEvents;
    engine::Ref<engine::ParticleEmitter> particleSystem;
    int safeLength = 0;
    int numCollisionEvents = 0;
    engine::Vec3 force{0.0f};
    float power = 1.0f;

    void onParticleCollision(engine::Object& other) override;

    static void describe(engine::Schema<ReceiveParticle>& s);

protected:
    void onCreate() override;

private:
    bool warnedNoBody_ = false;
};

} // namespace Stravane
