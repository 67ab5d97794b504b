#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/enemyships/EnemyShipLaunchers.h"

// The heavy ship model: twin guns in bursts of fireCount - 1 volleys with a reload pause, big
// guns, twin rockets, twin torpedoes and twin big torpedoes, each on its own timer.
class EnemyShip_03 : public EnemyShipLaunchers {
public:
    engine::Ref<engine::Object> BulletBig;
    engine::Ref<engine::Object> TorpedoBig;
    engine::Ref<engine::Transform> ShotSpawn02;
    engine::Ref<engine::Transform> ShotSpawn03;
    engine::Ref<engine::Transform> ShotSpawn04;
    engine::Ref<engine::Transform> ShotSpawnRocket02;
    engine::Ref<engine::Transform> ShotSpawnTorpedo02;
    engine::Ref<engine::Transform> ShotSpawnTorpedoBig01;
    engine::Ref<engine::Transform> ShotSpawnTorpedoBig02;
    int fireCount = 0;
    float fireCountTime = 0.0f;
    float fireRateBigBullets = 0.0f;
    float fireRateTorpedoBig = 0.0f;
    int shoots = 0;
    float nextFireBig = 0.0f;
    float nextFireTorpedoBig = 0.0f;

    static void describe(engine::Schema<EnemyShip_03>& s);

protected:
    void onStart() override;
    void onFixedUpdate() override;
};
