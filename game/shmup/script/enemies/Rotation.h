#pragma once
// A rotator: a free spin about its own up axis or a swing between two yaw angles.
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"
#include "engine/math/Math.h"

namespace shmup {

class Rotation : public engine::Behaviour {
public:
    float rotationSpeed = 10.0f;
    bool randomStartRotationAngle = false;
    engine::Vec3 startRotation{0.0f};
    bool rotationLimit = false;
    float maxAngle = 0.0f;
    engine::Vec3 maxTargetRotation{0.0f};
    float minAngle = 0.0f;
    engine::Vec3 minTargetRotation{0.0f};
    bool rotateTowardMaxAngle = false;
    float approximation = 0.5f;
    engine::Quat originalRotation = engine::kQuatIdentity;

    void ResetMe();

    static void describe(engine::Schema<Rotation>& s);

protected:
    void onStart() override;
    void onUpdate() override;
};

} // namespace shmup
