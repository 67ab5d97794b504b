#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// A ship model with a gun, a rocket tube and a torpedo tube, each on its own timer.
class EnemyShip_02 : public engine::Behaviour {
public:
    engine::Ref<engine::Object> Bullet;
    engine::Ref<engine::Object> Rocket;
    engine::Ref<engine::Object> Torpedo;
    engine::Ref<engine::Object> EF_Enemy_Gun_Light_01;
    engine::Ref<engine::Transform> ShotSpawn01;
    engine::Ref<engine::Transform> ShotSpawnRocket01;
    engine::Ref<engine::Transform> ShotSpawnTorpedo01;
    float fireRate = 0.0f;
    float fireRateRocket = 0.0f;
    float fireRateTorpedo = 0.0f;
    float nextFire = 0.0f;
    float nextFireRocket = 0.0f;
    float nextFireTorpedo = 0.0f;

    static void describe(engine::Schema<EnemyShip_02>& s);

protected:
    void onFixedUpdate() override;
};
