#pragma once
#include "engine/core/Behaviour.h"

// Gives its object's rigid body a constant velocity along the object's forward axis, once;
// the physics carries it on from there.
class EnemyMover : public engine::Behaviour {
public:
    float speed = 0.0f;

    static void describe(engine::Schema<EnemyMover>& s);

protected:
    void onStart() override;
};
