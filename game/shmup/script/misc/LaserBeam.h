#pragma once
// A ray-cast beam from one or more start points: it stops at the nearest counting hit and
// hurts its side's targets there; always on, intermittent with a warning, or on request.
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/LineRenderer.h"
#include "game/shmup/script/player/ReusableWeapon.h"

namespace shmup {

ENGINE_ENUM(LaserBeamEmissionBehavior, alwaysOn, intermittent, atRequest)

class LaserBeam : public ReusableWeapon {
public:
    using EmissionBehavior = LaserBeamEmissionBehavior;

    float laserLength = 10.0f;
    std::vector<engine::Ref<engine::Transform>> raycastStartPoints;
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::vector<engine::Ray> rays;
    std::vector<engine::RaycastHit> hits;
    engine::Ref<engine::Transform> sparksPosition;
    EmissionBehavior emissionBehavior = EmissionBehavior::alwaysOn;
    float pauseDuration = 1.0f;
    float pauseCount = 0.0f;
    float warningFxDuration = 1.0f;
    float warningFxCount = 0.0f;
    engine::Ref<engine::Object> warningFx;
    bool warningFxOn = false;
    float emissionDuration = 1.0f;
    float emissionCount = 0.0f;
    float frequence = 0.1f;
    float lastHit = 0.0f;

    void VisualEffectON(bool showNow);
    void LaserShot();

    static void describe(engine::Schema<LaserBeam>& s);

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
};

} // namespace shmup
