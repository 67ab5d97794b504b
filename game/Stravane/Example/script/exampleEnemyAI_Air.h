#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {
class Animation;
class Slider;
class Transform;
} // namespace engine

namespace Stravane {

// The flying boss: three attack phases chosen by its remaining health, homing on two missile
// emitters, and the level's "Clear" when it falls.
class exampleEnemyAI_Air : public engine::Behaviour {
public:
    int health = 900;
    engine::Ref<engine::Slider> healthSlider;
    engine::Ref<engine::Transform> target;
    int shotGunNumber = 0;
    int reflectionLaserNumber = 0;
    int clusterNumber1 = 0;
    int missileNumber1 = 0;
    int clusterNumber2 = 0;
    int missileNumber2 = 0;
    engine::Ref<engine::Transform> muzzule;
    engine::Ref<engine::Animation> anim;
    int previousHealth = 0;

    // Every hit costs 1, whatever its amount.
    void Damage();
    void Shot1();
    void Shot2();
    void Laser();
    void ClusterMissile();
    void ClusterMissileRandom();
    engine::Routine MyUpdate();

    static void describe(engine::Schema<exampleEnemyAI_Air>& s);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void lookAtTarget();
    void setAnimationSpeed(float speed);
    void fire(int number, int count);
};

} // namespace Stravane
