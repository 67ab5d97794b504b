#pragma once
#include "game/enemyships/EnemyShipLaunchers.h"

// A ship model with a gun, a rocket tube and a torpedo tube, each on its own timer.
class EnemyShip_02 : public EnemyShipLaunchers {
public:
    static void describe(engine::Schema<EnemyShip_02>& s);

protected:
    void onFixedUpdate() override;
};
