#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/enemyships/EnemyShip.h"

// A ship model with twin guns firing together every `fireRate` seconds, each with a flash.
class EnemyShip_01 : public EnemyShip {
public:
    engine::Ref<engine::Transform> ShotSpawn02;

    static void describe(engine::Schema<EnemyShip_01>& s);

protected:
    void onFixedUpdate() override;
};
