#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace Stravane {

// Spins every live particle of one emitter about an axis, after each frame's updates.
class exampleRotate : public engine::Behaviour {
public:
    int number = 0;
    float rotationSpeed = 200.0f; // degrees per second
    engine::Vec3 rotationAxis{0.0f, 1.0f, 0.0f};

    static void describe(engine::Schema<exampleRotate>& s);

protected:
    void onLateUpdate() override;
};

} // namespace Stravane
