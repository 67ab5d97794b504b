#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class RigidBody;
class Transform;
} // namespace engine

namespace Stravane {

class particlePaster;

// A homing missile: flies at `speed`, trails smoke, turns towards a target taken from the
// launcher's sight paster, and explodes on contact or after `LifeTime` seconds.
class exampleMissile : public engine::Behaviour {
public:
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<engine::Transform> tr;
    float speed = 20.0f;
    float rotateSpeed = 1.0f; // radians per frame
    float LifeTime = 3.0f;
    int smokeParticle = 0;
    int explosionParticle = 1;
    engine::Ref<engine::Transform> target;
    engine::Ref<particlePaster> missilePaster;
    engine::Ref<particlePaster> sightPaster;

    void SetData(engine::Object* launcher);
    void Death();
    bool dead() const { return dead_; }

    static void describe(engine::Schema<exampleMissile>& s);
    void onTriggerEnter(engine::Collider& other) override;

protected:
    void onEnable() override;
    void onUpdate() override;

private:
    bool dead_ = false;
};

} // namespace Stravane
