/*
 * Sets the rigid body's velocity along the object's forward axis at start, so a later change of
 * speed or heading does not alter it; without a body it only warns.
 */
#include "game/enemyships/EnemyMover.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/physics/RigidBody.h"

ENGINE_COMPONENT(EnemyMover);

void EnemyMover::describe(engine::Schema<EnemyMover>& s) { s.field("speed", &EnemyMover::speed); }

void EnemyMover::onStart() {
    auto* body = object().getComponent<engine::RigidBody>();
    if (!body) {
        engine::Log::warning("EnemyMover on " + object().textForm() + " has no rigid body to move");
        return;
    }
    body->velocity = transform().forward() * speed;
}
