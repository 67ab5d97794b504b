#pragma once
// A gun on a weapon mount of a ship. It fires bursts (a number of shots a fixed delay
// apart, each a projectile or a launched enemy ship, with a random yaw within the spread)
// and then waits its cooldown; with automatic fire it fires whenever it is ready, otherwise
// on Shoot. Timed plug-ins change its values within limits that keep a burst shorter than
// the cooldown, and are reversed when their time is up.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"

namespace engine {
class AudioClip;
class Collider;
template <typename T>
class Schema;
} // namespace engine

class ShootObject;
class SpaceShipAI;

class Weapon : public engine::Behaviour {
public:
    // Tuning values (scene content); a weapon change copies all of them but shootPoint.
    std::string weaponName;
    WeaponType weaponType{};
    engine::Ref<ShootObject> shootObject;      // projectile template of a ShootObject weapon
    engine::Ref<SpaceShipAI> aiShip;           // enemy ship template of an AIShip weapon
    engine::Ref<engine::Transform> shootPoint; // the muzzle
    int numPerShoot = 0;
    float perShootDelay = 0.0f; // game seconds between two shots of a burst
    float bulletSpeed = 0.0f;
    float shootShifting = 0.0f; // largest yaw offset of a shot, degrees, either side
    int hitPoint = 0;           // damage of a hit (per frame for a beam)
    bool igroneShield = false;
    float cooldown = 0.0f; // game seconds before the weapon is ready again
    engine::Ref<engine::AudioClip> shootSound;
    float timeUp = 0.0f; // lifetime of beams and of rockets with a target
    bool continueHit = false;
    int continueDamage = 0;
    float scanTargetRange = 0.0f; // radius in which a rocket looks for its target

    // Run-time state.
    engine::Ref<engine::Transform> thisT;
    engine::LayerMask mTargetLayer;
    bool ready = false;
    bool automaticShoot = false;
    std::vector<std::shared_ptr<WeaponPlugin>> curPlugins; // in order of installation
    // Plug-ins taken off whose reversal did not fit the limits at the time: tried again at
    // every plug-in tick and at every arming, so no change outlives its plug-in for good.
    std::vector<std::shared_ptr<WeaponPlugin>> pendingReversals;

    void WeaponEnable(engine::LayerMask targetLayer);
    void Shoot();
    void AutomaticShoot(bool enable);
    void InstallPlugin(std::shared_ptr<WeaponPlugin> plugin);
    void UninstallPlugin(std::shared_ptr<WeaponPlugin> plugin);
    void ClearPlugin();
    bool AddSubNumPerShoot(int value);
    bool SpeedUpNDownCooldown(float value);
    bool SpeedUpNDownPerShootDelay(float value);

    static void describe(engine::Schema<Weapon>& s);

protected:
    void onCreate() override;

    engine::Routine UpdateCooldown();
    engine::Routine _Shoot();
    engine::Routine UpdatePluginsTimeUp();

private:
    // Undoes a plug-in's change; false (nothing changed) when the undone value would break
    // the limits.
    bool Reverse(const WeaponPlugin& plugin);
    void RetryPendingReversals();
    // Paused (the game clock stopped): no burst starts, by any way of firing.
    bool Paused() const;

    bool missingTemplateLogged_ = false;
};
