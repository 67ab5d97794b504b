#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

namespace Stravane {

// A stand-in for path finding: walks its object straight towards `destination` in the ground
// plane (its height is kept) at `speed` world units per game second, facing its motion, and
// stops on arrival. No obstacles are avoided.
class NavAgent : public engine::Behaviour {
public:
    engine::Vec3 destination{0.0f};
    float speed = 3.5f;
    bool hasDestination = false;

    void setDestination(engine::Vec3 target);

    static void describe(engine::Schema<NavAgent>& s);

protected:
    void onUpdate() override;
};

} // namespace Stravane
