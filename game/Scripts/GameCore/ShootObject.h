#pragma once
// One projectile of the main game, on a pooled copy of a projectile template. A weapon takes
// the copy from the pool at its muzzle, prepares it and calls Shoot; from then on it flies,
// polls for hits every frame (a sphere overlap, or a ray for beams), damages units and gives
// itself back to the pool. Three kinds, by the template's bulletType: a straight bullet, a
// beam that stays on its weapon, and a homing rocket.
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"

namespace engine {
class AudioClip;
class Collider;
class LineRenderer;
template <typename T>
class Schema;
} // namespace engine

class Unit;

class ShootObject : public engine::Behaviour {
public:
    // Tuning values of the template.
    float rotateSpeed = 0.0f; // rocket turn: fraction of the remaining turn per second
    bool explode = false;     // on a hit, also push the rigid bodies hit
    float explodePower = 0.0f;
    float explodeRange = 0.0f;
    ShootObjectType bulletType{};
    engine::Ref<engine::Object> hitEffect; // effect template, spawned where it explodes
    engine::Ref<engine::AudioClip> hitSound;
    std::vector<engine::Ref<engine::LineRenderer>> lineRenderers; // a beam's lines
    float maxRange = 0.0f;                                        // length of a beam's ray

    // Run-time state; the weapon sets it before every launch.
    float mTimeUp = 0.0f;
    bool mContinueHit = false;
    int mContinueDamage = 0;
    float mSpeed = 0.0f;
    int mHitPoint = 0;
    engine::Ref<engine::Transform> mTarget; // a rocket's target; cleared on deactivation
    bool mIgroneShield = false;
    engine::Ref<engine::Transform> thisT;
    engine::LayerMask mask; // layers this projectile may hit

    void Shoot(float speed, int hitPoint, bool igroneShield, engine::LayerMask targetLayer);
    void LaserSetup(float laserLiftTime, bool continueHit, int continueDamage);
    void RocketSetup(engine::Ref<engine::Transform> target, float timeUp);
    // Hit handling and the return to the pool; an empty list with hit false blows the
    // projectile up in the air.
    void Explode(const std::vector<engine::Collider*>& cols, bool hit);
    // The clearing message: back to the pool at once, no effect, sound or damage.
    void CLEAROBJECT();

    // True from Shoot until the return that ends this launch.
    bool isLaunched() const { return live_; }

    static void describe(engine::Schema<ShootObject>& s);

protected:
    void onCreate() override;
    void onDisable() override;

    engine::Routine UpdateTranslateStraight(bool startHitTest);
    engine::Routine UpdateTranslateRocket();
    engine::Routine LaserRoutine();
    engine::Routine UpdateExplode();
    engine::Routine TimeOut();
    engine::Routine ContinueHit(engine::Ref<Unit> target);

private:
    void returnToPool();
    void startStraightFlight(bool startHitTest);

    // One launch ends with exactly one return: a hit that ends the game may clear this
    // projectile through the game-over list before Explode has finished.
    bool live_ = false;
    std::uint64_t launchCount_ = 0;
};
