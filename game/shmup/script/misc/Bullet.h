#pragma once
// A cloned shot: speed stages on timers, optional per-frame acceleration, a one-time aim at
// the player (enemy shots) or homing on the nearest enemy (player shots).
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/editor/Gizmos.h"
#include "engine/math/Math.h"
#include "game/shmup/script/misc/Weapon.h"

namespace shmup {

class Bullet : public Weapon, public engine::Gizmos {
public:
    std::vector<float> speed;
    int speedSelected = 0;
    std::vector<float> speedDuration;
    float acceleration = 0.0f;
    float currentAcceleration = 0.0f;
    engine::Ref<engine::Transform> myTransform;
    bool aimed = false;
    bool targetAcquired = false;
    engine::Ref<engine::Transform> target;
    float aimingDelay = 0.0f;
    float maneuverability = 1.0f;
    float maneuverabilityIncrement = 0.01f;
    engine::Color debugColor{1.0f};
    std::vector<engine::Ref<engine::Transform>> enemyTargets;
    engine::Ref<engine::Object> sparkFX;
    // Above 0: seconds after which the bullet is removed even if no camera ever saw it.
    float maxLifeTime = 0.0f;

    using Weapon::DestroyMe;

    void onTriggerEnter(engine::Collider& other) override;
    void AimNow();
    void ChangeSpeed();
    void FindEnemies();
    void AimTarget(float rotationSpeed);
    void MoveForward();
    void DestroyMe(bool showFX);
    void ExitFromScreen();

    static void describe(engine::Schema<Bullet>& s);

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDrawGizmos(engine::DebugDraw& draw) override;
};

} // namespace shmup
