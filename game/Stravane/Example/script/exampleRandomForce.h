#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class RigidBody;
}

namespace Stravane {

// Gives a body a random push of 0 or -10 per axis each time it is enabled.
class exampleRandomForce : public engine::Behaviour {
public:
    engine::Ref<engine::RigidBody> rb;

    static void describe(engine::Schema<exampleRandomForce>& s);

protected:
    void onEnable() override;
};

} // namespace Stravane
