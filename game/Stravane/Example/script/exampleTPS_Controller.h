#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class RigidBody;
class Slider;
} // namespace engine

namespace Stravane {

// A third-person character: moves along the main camera's ground direction with the movement
// axes, jumps, and reports "Dead" to the level when its health runs out.
class exampleTPS_Controller : public engine::Behaviour {
public:
    float moveSpeed = 3.0f;
    int health = 1000;
    engine::Ref<engine::Slider> healthSlider;
    engine::Ref<engine::RigidBody> rigi;
    int previousHealth = 0;

    // Every hit costs 1, whatever its amount.
    void Damage();

    static void describe(engine::Schema<exampleTPS_Controller>& s);

protected:
    void onStart() override;
    void onUpdate() override;
};

} // namespace Stravane
