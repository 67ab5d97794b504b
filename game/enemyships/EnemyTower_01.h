#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

// Sweeps a tower's yaw back and forth on a sine of the game time. The yaw accumulates per
// physics step; the x and z angles take the rotation's quaternion components as degrees, which
// tilts the tower by at most about a degree.
class EnemyTower_01 : public engine::Behaviour {
public:
    engine::Vec3 myRotation{0.0f}; // Euler degrees on top of Originalrotation
    float timeMove = 0.0f;         // radians per second
    float amplitude = 0.0f;        // degrees per physics step at the sine's peak
    engine::Quat Originalrotation{1.0f, 0.0f, 0.0f, 0.0f};

    static void describe(engine::Schema<EnemyTower_01>& s);

protected:
    void onStart() override;
    void onFixedUpdate() override;
};
