/*
 * Saves the starting rotation once, then rebuilds the tower's rotation from it on each physics
 * step with the accumulated angles in myRotation.
 */
#include "game/enemyships/EnemyTower_01.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "game/enemyships/EnemyFire.h"

ENGINE_COMPONENT(EnemyTower_01);

void EnemyTower_01::describe(engine::Schema<EnemyTower_01>& s) {
    s.field("myRotation", &EnemyTower_01::myRotation)
        .field("timeMove", &EnemyTower_01::timeMove)
        .field("amplitude", &EnemyTower_01::amplitude)
        .field("Originalrotation", &EnemyTower_01::Originalrotation);
}

void EnemyTower_01::onStart() {
    const engine::Quat q = transform().rotation();
    myRotation = engine::Vec3(q.x, q.y, q.z);
    Originalrotation = q;
}

void EnemyTower_01::onFixedUpdate() {
    const float t = EnemyFire::stepTime(object());
    const engine::Quat q = transform().rotation();
    // The swing depends on the step length: with amplitude 0.1, timeMove 1 and steps of 0.02 s,
    // half a sine wave adds up to about 10 degrees.
    myRotation.y += amplitude * std::sin(t * timeMove);
    myRotation.x = q.x;
    myRotation.z = q.z;
    transform().setRotation(Originalrotation * engine::euler(myRotation));
}
