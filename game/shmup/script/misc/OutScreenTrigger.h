#pragma once
// On a bullet's visible part: the bullet is removed, without a spark, once no camera sees it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"

namespace shmup {

class Bullet;

class OutScreenTrigger : public engine::Behaviour {
public:
    engine::Ref<Bullet> bulletScript;

    void onBecameInvisible() override;

    static void describe(engine::Schema<OutScreenTrigger>& s);
};

} // namespace shmup
