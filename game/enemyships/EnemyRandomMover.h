#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

// Swings its object along the diagonal (1, 1, 1) through its start position on a sine of the
// game time.
class EnemyRandomMover : public engine::Behaviour {
public:
    engine::Vec3 myPosition{0.0f};
    float timeMove = 0.0f;  // radians per second
    float amplitude = 0.0f; // world units

    static void describe(engine::Schema<EnemyRandomMover>& s);

protected:
    void onStart() override;
    void onUpdate() override;
};
