#pragma once
// A mine: triggered by time, by the player's approach or by a hit, it pulses and then fires
// its gun group once.
#include "engine/core/Enum.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/editor/Gizmos.h"
#include "engine/math/Math.h"
#include "game/shmup/script/enemies/Enemy.h"

namespace shmup {

ENGINE_ENUM(MineMineType, timer, proximity)

class EmitterGroup;

class Mine : public Enemy, public engine::Gizmos {
public:
    using MineType = MineMineType;

    bool damageTriggerMine = false;
    MineType mineType = MineType::timer;
    float proximityTrigger = 1.0f;
    float timerTrigger = 0.0f;
    float startTime = 0.0f;
    bool mineActive = false;
    bool mineTriggered = false;
    engine::Color triggerColor{1.0f, 0.0f, 0.0f, 1.0f};
    float explosionDelay = 1.0f;
    engine::Ref<EmitterGroup> emitterGroup;

    void TakeDamage(float damage) override;
    void RestoreMe() override;
    void TriggerMine();
    void MineExplode();
    void Shot();
    void onBecameVisible() override;

    static void describe(engine::Schema<Mine>& s);

protected:
    void onStart() override;
    void onUpdate() override;
    void onDrawGizmosSelected(engine::DebugDraw& draw) override;
};

} // namespace shmup
