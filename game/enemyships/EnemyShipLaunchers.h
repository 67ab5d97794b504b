#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/enemyships/EnemyShip.h"

// A ship model whose gun is joined by a rocket and a torpedo launcher, each with its first
// spawn point and its own timer.
class EnemyShipLaunchers : public EnemyShip {
public:
    engine::Ref<engine::Object> Rocket;
    engine::Ref<engine::Object> Torpedo;
    engine::Ref<engine::Transform> ShotSpawnRocket01;
    engine::Ref<engine::Transform> ShotSpawnTorpedo01;
    float fireRateRocket = 0.0f;
    float fireRateTorpedo = 0.0f;
    float nextFireRocket = 0.0f;
    float nextFireTorpedo = 0.0f;
};
