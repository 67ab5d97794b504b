#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// A ship model with twin guns firing together every `fireRate` seconds, each with a flash.
class EnemyShip_01 : public engine::Behaviour {
public:
    engine::Ref<engine::Object> Bullet;
    engine::Ref<engine::Object> EF_Enemy_Gun_Light_01;
    engine::Ref<engine::Transform> ShotSpawn01;
    engine::Ref<engine::Transform> ShotSpawn02;
    float fireRate = 0.0f;
    float nextFire = 0.0f;

    static void describe(engine::Schema<EnemyShip_01>& s);

protected:
    void onFixedUpdate() override;
};
