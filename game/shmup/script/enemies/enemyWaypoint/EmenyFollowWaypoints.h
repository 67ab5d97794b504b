#pragma once
// Flies one wave clone along its wave's path and takes it off the path at the end.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"

namespace shmup {

class EnemyEmitter;

class EmenyFollowWaypoints : public engine::Behaviour {
public:
    engine::Ref<EnemyEmitter> myEnemyEmitter;
    int nextWaypoint = 1;
    float speed = 0.0f;
    float rotationSpeed = 0.0f; // radians per second
    engine::Ref<engine::Transform> myTransform;

    static void describe(engine::Schema<EmenyFollowWaypoints>& s);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void leavePath();
};

} // namespace shmup
