#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace Stravane {

class particlePaster;

// Fires a homing missile from `launcher` on "Fire1" and hands it the two pasters.
class exampleMissileLauncher : public engine::Behaviour {
public:
    engine::Ref<engine::Object> missileTemplate;
    engine::Ref<engine::Transform> launcher;
    engine::Ref<particlePaster> missilePaster;
    engine::Ref<particlePaster> sightPaster;

    static void describe(engine::Schema<exampleMissileLauncher>& s);

protected:
    void onUpdate() override;
    void onLateUpdate() override;
};

} // namespace Stravane
