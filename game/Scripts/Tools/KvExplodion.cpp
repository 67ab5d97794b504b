#include "game/Scripts/Tools/KvExplodion.h"

#include <vector>

#include "engine/core/LentList.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"

ENGINE_COMPONENT(KvExplodion);

void KvExplodion::describe(engine::Schema<KvExplodion>& s) {
    s.field("explodeRange", &KvExplodion::explodeRange)
        .field("explodePower", &KvExplodion::explodePower)
        .field("layerMask", &KvExplodion::layerMask)
        .field("atStart", &KvExplodion::atStart)
        .message("Explode", &KvExplodion::Explode);
}

void KvExplodion::onEnable() {
    // A copy a pool makes ahead of use is enabled at the template's place for a moment
    // before it goes idle; it is not in play and must not push anything.
    if (atStart && !KvObjectPoolManager::IsFilling()) Explode();
}

void KvExplodion::Explode() {
    const engine::Vec3 centre = transform().position();
    const engine::LentList<engine::Collider*> shapes;
    world().subsystem<engine::PhysicsWorld>().overlapSphere(centre, explodeRange, *shapes, layerMask);
    for (engine::Collider* shape : *shapes) {
        // The body on the shape's own object only, not one on a parent.
        if (auto* body = shape->object().getComponent<engine::RigidBody>())
            body->addExplosionForce(explodePower, centre, explodeRange);
    }
}
