/*
 * Runs five independent weapon timers from one physics step handler. Each timer holds the earliest
 * time of its next shot, and a block that fires moves its own timer on before it spawns the shots.
 * The light guns add a burst counter, shoots, which onStart fills and the step handler drains and
 * refills. Spawning is left to EnemyFire.
 */
#include "game/enemyships/EnemyShip_03.h"

#include <string>

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "game/enemyships/EnemyFire.h"

ENGINE_COMPONENT(EnemyShip_03);

void EnemyShip_03::describe(engine::Schema<EnemyShip_03>& s) {
    s.field("Bullet", &EnemyShip_03::Bullet)
        .field("BulletBig", &EnemyShip_03::BulletBig)
        .field("Rocket", &EnemyShip_03::Rocket)
        .field("Torpedo", &EnemyShip_03::Torpedo)
        .field("TorpedoBig", &EnemyShip_03::TorpedoBig)
        .field("EF_Enemy_Gun_Light_01", &EnemyShip_03::EF_Enemy_Gun_Light_01)
        .field("ShotSpawn01", &EnemyShip_03::ShotSpawn01)
        .field("ShotSpawn02", &EnemyShip_03::ShotSpawn02)
        .field("ShotSpawn03", &EnemyShip_03::ShotSpawn03)
        .field("ShotSpawn04", &EnemyShip_03::ShotSpawn04)
        .field("ShotSpawnRocket01", &EnemyShip_03::ShotSpawnRocket01)
        .field("ShotSpawnRocket02", &EnemyShip_03::ShotSpawnRocket02)
        .field("ShotSpawnTorpedo01", &EnemyShip_03::ShotSpawnTorpedo01)
        .field("ShotSpawnTorpedo02", &EnemyShip_03::ShotSpawnTorpedo02)
        .field("ShotSpawnTorpedoBig01", &EnemyShip_03::ShotSpawnTorpedoBig01)
        .field("ShotSpawnTorpedoBig02", &EnemyShip_03::ShotSpawnTorpedoBig02)
        .field("fireRate", &EnemyShip_03::fireRate)
        .field("fireCount", &EnemyShip_03::fireCount)
        .field("fireCountTime", &EnemyShip_03::fireCountTime)
        .field("fireRateBigBullets", &EnemyShip_03::fireRateBigBullets)
        .field("fireRateRocket", &EnemyShip_03::fireRateRocket)
        .field("fireRateTorpedo", &EnemyShip_03::fireRateTorpedo)
        .field("fireRateTorpedoBig", &EnemyShip_03::fireRateTorpedoBig)
        .field("nextFire", &EnemyShip_03::nextFire)
        .field("shoots", &EnemyShip_03::shoots)
        .field("nextFireBig", &EnemyShip_03::nextFireBig)
        .field("nextFireRocket", &EnemyShip_03::nextFireRocket)
        .field("nextFireTorpedo", &EnemyShip_03::nextFireTorpedo)
        .field("nextFireTorpedoBig", &EnemyShip_03::nextFireTorpedoBig);
}

// Overwrites whatever value the shoots field was loaded with, so the ship starts on a full burst.
void EnemyShip_03::onStart() { shoots = fireCount; }

void EnemyShip_03::onFixedUpdate() {
    const float t = EnemyFire::stepTime(object());
    // Drawn on every step, whether or not a gun fires; it reaches only the log line and has no say
    // in the firing.
    const int r = engine::Random::global().range(0, 100);
    engine::Object& ship = object();

    // Reload. With fireCount 4, volleys take shoots from 4 to 3, 2 and 1; once fireRate has passed
    // after the third, this block refills it to 4 and waits fireCountTime more. The last count is
    // thus spent on the reload, and a fireCount of 1 or less gives no volley at all.
    if (shoots <= 1 && t > nextFire) {
        nextFire = t + fireCountTime;
        shoots = fireCount;
    }
    // Tests nextFire again after the reload block may have moved it, so a positive fireCountTime
    // keeps the refilled burst from starting in the same step.
    if (t > nextFire && shoots >= 2) {
        --shoots;
        engine::Log::log(std::to_string(r));
        nextFire = t + fireRate;
        EnemyFire::fireWithFlash(Bullet, EF_Enemy_Gun_Light_01, ShotSpawn01, ship);
        EnemyFire::fireWithFlash(Bullet, EF_Enemy_Gun_Light_01, ShotSpawn02, ship);
    }
    // The next time is counted from this step, not from the time that was due: missed intervals
    // are not caught up.
    if (t > nextFireBig) {
        nextFireBig = t + fireRateBigBullets;
        EnemyFire::fireWithFlash(BulletBig, EF_Enemy_Gun_Light_01, ShotSpawn03, ship);
        EnemyFire::fireWithFlash(BulletBig, EF_Enemy_Gun_Light_01, ShotSpawn04, ship);
    }
    if (t > nextFireRocket) {
        nextFireRocket = t + fireRateRocket;
        EnemyFire::fireWithFlash(Rocket, EF_Enemy_Gun_Light_01, ShotSpawnRocket01, ship);
        EnemyFire::fireWithFlash(Rocket, EF_Enemy_Gun_Light_01, ShotSpawnRocket02, ship);
    }
    // Both torpedo kinds go through fireAt and so show no muzzle flash, unlike the guns and
    // rockets.
    if (t > nextFireTorpedo) {
        nextFireTorpedo = t + fireRateTorpedo;
        EnemyFire::fireAt(Torpedo, ShotSpawnTorpedo01);
        EnemyFire::fireAt(Torpedo, ShotSpawnTorpedo02);
    }
    if (t > nextFireTorpedoBig) {
        nextFireTorpedoBig = t + fireRateTorpedoBig;
        EnemyFire::fireAt(TorpedoBig, ShotSpawnTorpedoBig01);
        EnemyFire::fireAt(TorpedoBig, ShotSpawnTorpedoBig02);
    }
}
