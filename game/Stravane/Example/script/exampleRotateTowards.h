#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace Stravane {

// Turns every live particle of one emitter towards a target by a bounded angle each frame.
class exampleRotateTowards : public engine::Behaviour {
public:
    int number = 0;
    float rotationSpeed = 0.01f; // radians per frame
    engine::Ref<engine::Transform> target;

    static void describe(engine::Schema<exampleRotateTowards>& s);

protected:
    void onLateUpdate() override;
};

} // namespace Stravane
