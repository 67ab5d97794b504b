#pragma once
#include <array>

namespace engine {

template <typename T>
class Schema;

// Axes along and about which a rigid body may not move, in world axes (x, y, z).
struct RigidBodyConstraints {
    std::array<bool, 3> freezePosition{false, false, false};
    std::array<bool, 3> freezeRotation{false, false, false};

    static RigidBodyConstraints frozenRotation() { return {{false, false, false}, {true, true, true}}; }
    bool rotationFrozen() const { return freezeRotation[0] && freezeRotation[1] && freezeRotation[2]; }

    static void describe(Schema<RigidBodyConstraints>& s);
};

} // namespace engine
