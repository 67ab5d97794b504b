#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// What every ship model carries: a gun (its shot and muzzle flash, its first spawn point) and
// the gun's timer. Not a component of its own: each model lists these among its fields.
class EnemyShip : public engine::Behaviour {
public:
    engine::Ref<engine::Object> Bullet;
    engine::Ref<engine::Object> EF_Enemy_Gun_Light_01;
    engine::Ref<engine::Transform> ShotSpawn01;
    float fireRate = 0.0f;
    float nextFire = 0.0f;
};
