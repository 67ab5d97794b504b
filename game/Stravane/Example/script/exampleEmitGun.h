#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Transform;
} // namespace engine

namespace Stravane {

class particlePaster;

// A hand gun that follows the main camera: the left button fires a spread, the right button
// picks a homing target ahead and fires homing shots that bend towards it.
class exampleEmitGun : public engine::Behaviour {
public:
    int number = 0;
    int number2 = 1;
    int count = 20;
    engine::Ref<engine::Transform> muzzule;
    engine::Ref<particlePaster> paster;
    engine::Ref<engine::Transform> homingTarget;
    engine::Ref<engine::Collider> previousHit;

    static void describe(engine::Schema<exampleEmitGun>& s);

protected:
    void onUpdate() override;
    void onLateUpdate() override;

private:
    void followCamera();
    void pickTarget();
};

} // namespace Stravane
