/*
 * Holds the aiming settings and the target; late updates do the turning, and the gizmo hook draws
 * the line of sight.
 */
#pragma once
// A turret that turns toward the player's ship, optionally within Euler-angle limits.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/editor/Gizmos.h"

namespace shmup {

class AutoAiming : public engine::Behaviour, public engine::Gizmos {
public:
    engine::Ref<engine::Transform> target;
    float rotationSpeed = 2.0f;
    bool smooth = true;
    // Takes effect only together with smooth. The default limits of 0 to 360 leave the wrapped
    // angles as they are.
    bool rotationLimit = false;
    float minX = 0.0f;
    float maxX = 360.0f;
    float minY = 0.0f;
    float maxY = 360.0f;
    float minZ = 0.0f;
    float maxZ = 360.0f;

    static void describe(engine::Schema<AutoAiming>& s);

protected:
    void onStart() override;
    void onLateUpdate() override;
    void onDrawGizmos(engine::DebugDraw& draw) override;
};

} // namespace shmup
