/*
 * Fires a shot with its flash from both spawn points in the same physics step, whenever the step's
 * time has passed nextFire.
 */
#include "game/enemyships/EnemyShip_01.h"

#include "engine/core/TypeOf.h"
#include "game/enemyships/EnemyFire.h"

ENGINE_COMPONENT(EnemyShip_01);

void EnemyShip_01::describe(engine::Schema<EnemyShip_01>& s) {
    s.field("Bullet", &EnemyShip_01::Bullet)
        .field("EF_Enemy_Gun_Light_01", &EnemyShip_01::EF_Enemy_Gun_Light_01)
        .field("ShotSpawn01", &EnemyShip_01::ShotSpawn01)
        .field("ShotSpawn02", &EnemyShip_01::ShotSpawn02)
        .field("fireRate", &EnemyShip_01::fireRate)
        .field("nextFire", &EnemyShip_01::nextFire);
}

void EnemyShip_01::onFixedUpdate() {
    const float t = EnemyFire::stepTime(object());
    if (t > nextFire) {
        // fireRate is the pause between volleys, counted from this step: firing at 3.0 with 0.5
        // blocks further fire until a step later than 3.5.
        nextFire = t + fireRate;
        EnemyFire::fireWithFlash(Bullet, EF_Enemy_Gun_Light_01, ShotSpawn01, object());
        EnemyFire::fireWithFlash(Bullet, EF_Enemy_Gun_Light_01, ShotSpawn02, object());
    }
}
