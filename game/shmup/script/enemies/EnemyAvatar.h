#pragma once
// On the object that carries an enemy's collider and model: relays damage and contacts to
// the enemy it belongs to.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/physics/Collider.h"

namespace shmup {

class Enemy;

class EnemyAvatar : public engine::Behaviour {
public:
    engine::Ref<Enemy> enemy;

    void TakeDamage(float damage);
    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::Schema<EnemyAvatar>& s);

protected:
    void onStart() override;
};

} // namespace shmup
