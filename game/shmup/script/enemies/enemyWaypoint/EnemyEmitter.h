#pragma once
// A wave: clones a fixed number of enemies at a fixed rate at its own position; each clone
// flies the wave's path (the wave object, then each child in order) and leaves at its end.
// Destroying the clones feeds the chain score and the chain bonus.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/editor/Gizmos.h"
#include "engine/math/Math.h"

namespace shmup {

ENGINE_ENUM(EnemyEmitterMyState, waiting, on, off)

class EnemyEmitter : public engine::Behaviour, public engine::Gizmos {
public:
    using MyState = EnemyEmitterMyState;

    bool activeMeAtStart = false;
    engine::Ref<engine::Object> enemy;                // template with a mover and an Enemy
    std::vector<engine::Ref<engine::Object>> enemies; // clones of the current run
    float enemySpeed = 0.0f;
    float enemyRotationSpeed = 0.0f; // radians per second
    int enemyNumber = 1;
    float emissionRate = 0.0f;
    float nextEnemy = 0.0f;
    int enemyCount = 0;
    int enemyOnScreen = 0; // clones on the path; not cleared by a reset
    engine::Ref<engine::Transform> myTransform;
    int enemyDestroyed = 0; // the chain multiplier
    engine::Ref<engine::Object> chainBonus;
    MyState currentState = MyState::waiting;
    std::vector<engine::Vec3> waypoints; // the path in world coordinates
    bool showGizmos = false;
    engine::Color gizmosColor{1.0f, 1.0f, 1.0f, 1.0f};

    void ActivateMe();
    void ResetMe();
    void CalculateWaypoints();
    int CalculateChainScore();
    bool ChainDestroyed();

    static void describe(engine::Schema<EnemyEmitter>& s);

protected:
    void onStart() override;
    void onUpdate() override;
    void onDrawGizmos(engine::DebugDraw& draw) override;

private:
    void releaseEnemy();
};

} // namespace shmup
