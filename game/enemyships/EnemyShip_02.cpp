/*
 * Runs three independent weapon timers on the physics step. Each timer field holds the time that
 * the step time must pass before that weapon fires again. The gun goes through the EnemyFire call
 * that takes a flash object, while the rocket and torpedo use the one that takes only a projectile
 * and a spawn point.
 */
#include "game/enemyships/EnemyShip_02.h"

#include "engine/core/TypeOf.h"
#include "game/enemyships/EnemyFire.h"

ENGINE_COMPONENT(EnemyShip_02);

void EnemyShip_02::describe(engine::Schema<EnemyShip_02>& s) {
    s.field("Bullet", &EnemyShip_02::Bullet)
        .field("Rocket", &EnemyShip_02::Rocket)
        .field("Torpedo", &EnemyShip_02::Torpedo)
        .field("EF_Enemy_Gun_Light_01", &EnemyShip_02::EF_Enemy_Gun_Light_01)
        .field("ShotSpawn01", &EnemyShip_02::ShotSpawn01)
        .field("ShotSpawnRocket01", &EnemyShip_02::ShotSpawnRocket01)
        .field("ShotSpawnTorpedo01", &EnemyShip_02::ShotSpawnTorpedo01)
        .field("fireRate", &EnemyShip_02::fireRate)
        .field("fireRateRocket", &EnemyShip_02::fireRateRocket)
        .field("fireRateTorpedo", &EnemyShip_02::fireRateTorpedo)
        .field("nextFire", &EnemyShip_02::nextFire)
        .field("nextFireRocket", &EnemyShip_02::nextFireRocket)
        .field("nextFireTorpedo", &EnemyShip_02::nextFireTorpedo);
}

void EnemyShip_02::onFixedUpdate() {
    const float t = EnemyFire::stepTime(object());
    if (t > nextFire) {
        // Counting from t and not from the old nextFire means a late step brings no catch-up
        // shots: with fireRate 0.5 and a shot at 2.02, the gun waits until t is past 2.52.
        nextFire = t + fireRate;
        EnemyFire::fireWithFlash(Bullet, EF_Enemy_Gun_Light_01, ShotSpawn01, object());
    }
    if (t > nextFireRocket) {
        nextFireRocket = t + fireRateRocket;
        EnemyFire::fireAt(Rocket, ShotSpawnRocket01);
    }
    if (t > nextFireTorpedo) {
        nextFireTorpedo = t + fireRateTorpedo;
        EnemyFire::fireAt(Torpedo, ShotSpawnTorpedo01);
    }
}
