/*
 * Turns a particle hit on this object into damage and an optional push. onCreate settles the
 * receiver and its body; each collision then looks up the emitter's damage in ParticleManager,
 * reads the collision events into a reused buffer, and scales both the summed velocities and the
 * event count by that damage.
 */
#include "game/Stravane/Scripts/ReceiveParticle.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/physics/RigidBody.h"
#include "game/Stravane/Scripts/ParticleManager.h"

ENGINE_COMPONENT(Stravane::ReceiveParticle);

namespace Stravane {

void ReceiveParticle::describe(engine::Schema<ReceiveParticle>& s) {
    s.field("sendMessageTarget", &ReceiveParticle::sendMessageTarget)
        .field("message", &ReceiveParticle::message)
        .field("receiveForce", &ReceiveParticle::receiveForce);
}

void ReceiveParticle::onCreate() {
    if (!sendMessageTarget) sendMessageTarget = &object();
    // Looked up once, on the target and not on this object; a target changed later does not change
    // which body is pushed.
    rigi = sendMessageTarget->getComponent<engine::RigidBody>();
    collisionEvents.clear();
}

void ReceiveParticle::onParticleCollision(engine::Object& other) {
    particleSystem = other.getComponent<engine::ParticleEmitter>();
    if (!particleSystem) return;
    safeLength = particleSystem->safeCollisionEventSize();
    // The buffer only grows, and comparing as int keeps a negative size from reaching the unsigned
    // cast.
    if (static_cast<int>(collisionEvents.capacity()) < safeLength)
        collisionEvents.reserve(static_cast<std::size_t>(safeLength));

    // Unregistered emitters (or no registry at all) hit with damage 1 per particle.
    power = 1.0f;
    if (ParticleManager* registry = ParticleManager::manager.get()) {
        const auto& objects = registry->particleObject;
        const auto it = std::find(objects.begin(), objects.end(), &other);
        // The slot in particleObject doubles as the emitter number that GetPower expects.
        if (it != objects.end()) power = registry->GetPower(static_cast<int>(it - objects.begin()));
    }

    numCollisionEvents = particleSystem->getCollisionEvents(object(), collisionEvents);

    force = engine::Vec3(0.0f);
    if (receiveForce) {
        // Velocities add up per event: two events at (0, 0, 3) with power 2 push with (0, 0, 12).
        for (int i = 0; i < numCollisionEvents; ++i) force += collisionEvents[static_cast<std::size_t>(i)].velocity;
        if (engine::RigidBody* body = rigi.get()) {
            body->addForce(power * force, engine::ForceMode::Force);
        } else if (!warnedNoBody_) {
            engine::Log::warning("ReceiveParticle on " + object().name() + ": receiveForce is set but there is no rigid body");
            warnedNoBody_ = true;
        }
    }

    // Three events at power 2 send 6 in one message; zero events still send 0.
    if (engine::Object* receiver = sendMessageTarget.get())
        receiver->sendMessage(message, power * static_cast<float>(numCollisionEvents),
                              engine::SendMode::DontRequireReceiver);
}

} // namespace Stravane
