#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
class Toggle;
class Transform;
} // namespace engine

namespace Stravane {

// Spins a muzzle about its own up axis at the slider's rate (degrees per second) and, while
// the toggle is on, turns it to look at a target.
class exampleMuzzleRotation : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> rotate;
    engine::Ref<engine::Toggle> lookat;
    engine::Ref<engine::Transform> muzzule;
    engine::Ref<engine::Transform> target;

    static void describe(engine::Schema<exampleMuzzleRotation>& s);

protected:
    void onUpdate() override;
};

} // namespace Stravane
