#pragma once
// A ground enemy: touching it costs the player nothing.
#include "engine/core/Schema.h"
#include "engine/physics/Collider.h"
#include "game/shmup/script/enemies/Enemy.h"

namespace shmup {

class Tank : public Enemy {
public:
    void onTriggerEnter(engine::Collider& other) override { (void)other; }

    static void describe(engine::Schema<Tank>& s);
};

} // namespace shmup
