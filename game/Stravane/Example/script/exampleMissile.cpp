/*
 * Flies a missile by setting its body's velocity. onEnable gives the first velocity and starts the
 * life timer, SetData takes the pasters and a target from the launcher, and onUpdate lays smoke
 * and bends the flight. A contact or the timer leads to Death, which undoes the paster entry,
 * emits the explosion and destroys the object.
 */
#include "game/Stravane/Example/script/exampleMissile.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/Stravane/Example/script/DemoRegistry.h"
#include "game/Stravane/Example/script/exampleMissileLauncher.h"
#include "game/Stravane/Scripts/particlePaster.h"

ENGINE_COMPONENT(Stravane::exampleMissile);

namespace Stravane {

void exampleMissile::describe(engine::Schema<exampleMissile>& s) {
    s.field("rb", &exampleMissile::rb)
        .field("tr", &exampleMissile::tr)
        .field("speed", &exampleMissile::speed)
        .field("rotateSpeed", &exampleMissile::rotateSpeed)
        .field("LifeTime", &exampleMissile::LifeTime)
        .field("smokeParticle", &exampleMissile::smokeParticle)
        .field("explosionParticle", &exampleMissile::explosionParticle)
        .field("target", &exampleMissile::target)
        .field("missilePaster", &exampleMissile::missilePaster)
        .field("sightPaster", &exampleMissile::sightPaster)
        .message("SetData", &exampleMissile::SetData)
        .message("Death", &exampleMissile::Death);
}

void exampleMissile::onEnable() {
    // Both references must already be set when the object is enabled, or the missile gets no
    // starting velocity. The life timer below starts either way.
    if (rb && tr) rb->velocity = tr->forward() * speed;
    // Found by the name registered in describe, so the two texts must stay the same.
    invoke("Death", LifeTime);
}

void exampleMissile::SetData(engine::Object* launcherObject) {
    auto* launcher = launcherObject ? launcherObject->getComponent<exampleMissileLauncher>() : nullptr;
    // Without a launcher component the missile keeps the pasters and target its fields already
    // hold.
    if (!launcher) return;
    missilePaster = launcher->missilePaster;
    sightPaster = launcher->sightPaster;
    if (missilePaster && tr) missilePaster->Add(tr.get());
    if (sightPaster) {
        const int tracked = static_cast<int>(sightPaster->others.size());
        // The test for at least one entry keeps the random index valid: with 3 tracked transforms
        // it must be 0, 1 or 2. The choice is made once, so later changes in the sight paster do
        // not change the target.
        if (tracked >= 1) target = sightPaster->others[static_cast<std::size_t>(engine::Random::global().range(0, tracked))];
    }
}

void exampleMissile::onUpdate() {
    if (!rb) return;
    const engine::Vec3 position = transform().position();
    // The smoke faces against the velocity, so it streams out behind the missile.
    DemoRegistry::emit(smokeParticle, 1, position, engine::lookRotation(-rb->velocity));
    // The turn is per frame; the length change of 0 keeps the speed.
    if (target) rb->velocity = engine::rotateTowards(rb->velocity, target->position() - rb->position(), rotateSpeed, 0.0f);
}

void exampleMissile::onTriggerEnter(engine::Collider& other) {
    // A collider whose object is tagged "Player" is passed through; contact with anything else
    // ends the flight.
    if (!other.object().compareTag("Player")) Death();
}

// Acts once: two contacts in a step, or a contact and the timed call, make one explosion.
void exampleMissile::Death() {
    if (dead_) return;
    dead_ = true;
    // Done before the object is destroyed, so the paster does not go on tracking a transform that
    // is about to disappear.
    if (missilePaster && tr) missilePaster->Remove(tr.get());
    DemoRegistry::emit(explosionParticle, 1, transform().position());
    object().world().destroy(object());
}

} // namespace Stravane
