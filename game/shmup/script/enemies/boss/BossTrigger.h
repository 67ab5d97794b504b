#pragma once
// A trigger volume along the stage path that starts the boss fight when the player arrives.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/physics/Collider.h"

namespace shmup {

class Boss;

class BossTrigger : public engine::Behaviour {
public:
    engine::Ref<Boss> target;
    bool triggered = false; // the stage restart clears it

    void onTriggerEnter(engine::Collider& other) override;

    static void describe(engine::Schema<BossTrigger>& s);

protected:
    void onStart() override;
};

} // namespace shmup
