#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {
class Transform;
}

namespace Stravane {

// A mouse-driven camera orbiting a target, drawn closer when something on the line-of-sight
// layers stands between them.
class OrbitCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    engine::Vec3 targetOffset{0.0f};
    float distance = 4.0f;
    engine::LayerMask lineOfSightMask = engine::LayerMask::none();
    float closerRadius = 0.2f;
    float closerSnapLag = 0.2f;
    float xSpeed = 200.0f;
    float ySpeed = 80.0f;
    float yMinLimit = -20.0f;
    float yMaxLimit = 80.0f;
    float currentDistance = 10.0f;
    float x = 0.0f;
    float y = 0.0f;
    float distanceVelocity = 0.0f;
    engine::Ref<engine::Transform> tr;

    static float ClampAngle(float angle, float min, float max);
    // How far back from `target` along `direction` the camera may stand.
    float AdjustLineOfSight(engine::Vec3 target, engine::Vec3 direction) const;

    static void describe(engine::Schema<OrbitCamera>& s);

protected:
    void onStart() override;
    void onLateUpdate() override;
};

} // namespace Stravane
