#include "game/Stravane/Scripts/particleCheckSphere.h"

#include <algorithm>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Stravane/Scripts/ParticleManager.h"

ENGINE_COMPONENT(Stravane::particleCheckSphere);

namespace Stravane {

void particleCheckSphere::describe(engine::Schema<particleCheckSphere>& s) {
    s.field("target", &particleCheckSphere::target)
        .field("layer", &particleCheckSphere::layer)
        .field("radiusMultiply", &particleCheckSphere::radiusMultiply)
        .field("message", &particleCheckSphere::message);
}

void particleCheckSphere::onStart() {
    particle = object().getComponent<engine::ParticleEmitter>();
    if (particle) particles.resize(static_cast<std::size_t>(std::max(0, particle->capacity)));

    // An emitter the registry does not know hits with damage 1, as the collision receiver does.
    ParticleManager* registry = ParticleManager::manager.get();
    const int number = registry ? registry->GetNumber(particle.get()) : -1;
    if (number >= 0) {
        power = registry->GetPower(number);
    } else {
        power = 1.0f;
        engine::Log::warning("particleCheckSphere on " + object().name() +
                             ": its emitter is not in the ParticleManager; damage 1 per bullet");
    }

    if (!target) {
        if (engine::Object* player = object().world().findWithTag("Player")) target = &player->transform();
    }
    warnAboutWalls();
}

// Every hit goes to `target`, whatever was touched: a mask that takes in walls (or any solid
// collider that is not the target's) makes the target take damage from bullets hitting them.
void particleCheckSphere::warnAboutWalls() {
    const engine::Transform* t = target.get();
    for (const engine::Collider* c : object().world().findObjectsOfType<engine::Collider>()) {
        const engine::Object& o = c->object();
        if (c->isTrigger || !layer.contains(o.layer())) continue;
        if (t && (&o.transform() == t || o.transform().isChildOf(*t))) continue;
        engine::Log::warning("particleCheckSphere on " + object().name() + ": its layer mask takes in layer " +
                             std::to_string(o.layer()) + ", where \"" + o.name() +
                             "\" is not its target; bullets touching it damage the target");
        return;
    }
}

void particleCheckSphere::onLateUpdate() {
    engine::ParticleEmitter* emitter = particle.get();
    if (!emitter) return;
    // The world the queries ask, as Physics does.
    engine::World* world = engine::World::currentOrNull();
    if (!world) return;
    engine::PhysicsWorld* physics = &world->subsystem<engine::PhysicsWorld>();
    const int count = std::min(emitter->particleCount(), static_cast<int>(particles.size()));
    // Each bullet is tested as it was when the pass began, even if a damage handler changes
    // the emitter; only then are the bullets copied out (the first change does it).
    emitter->keepOnChange(&particles);
    bool copied = false;
    bool nearbyFresh = false;
    hits_.clear();
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        pos = copied ? particles[at].position : emitter->positionAt(i);
        const float size = copied ? particles[at].size : emitter->sizeAt(i);
        const float radius = size * radiusMultiply * 0.5f;
        // Most bullets are nowhere near a collider of the mask: a look at the copy of those
        // colliders settles it. The world answers for the rest.
        if (!nearbyFresh) {
            nearby_.take(*physics, layer, static_cast<std::size_t>(count - i));
            nearbyFresh = true;
        }
        if (!nearby_.mayTouchSphere(pos, radius)) continue;
        if (!physics->checkSphere(pos, radius, layer, engine::QueryTriggers::Ignore)) continue;
        if (engine::Transform* t = target.get()) {
            t->object().sendMessage(message, power, engine::SendMode::DontRequireReceiver);
            // The handler may have moved or switched off colliders.
            nearbyFresh = false;
            copied = copied || !emitter->keepingOnChange();
        } else if (!warnedNoTarget_) {
            // The bullet still dies, so a missing target never turns into a stream of hits.
            engine::Log::warning("particleCheckSphere on " + object().name() + ": no target for the damage message");
            warnedNoTarget_ = true;
        }
        hits_.push_back(i);
    }
    if (!copied) {
        emitter->keepOnChange(nullptr);
        emitter->retire(hits_);
        return;
    }
    // The bullets as they were, the hit ones dead, written back over whatever the handlers did.
    for (int i : hits_) particles[static_cast<std::size_t>(i)].remainingLifetime = 0.0f;
    emitter->setParticles(particles.data(), count);
}

} // namespace Stravane
