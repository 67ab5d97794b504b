/*
 * Fires bursts of pooled projectiles or enemy ships, and lets timed plug-ins change the weapon's
 * values while it is in use. WeaponEnable comes first: it stores the layers to hit, reverses old
 * plug-ins and starts the cooldown loop and the plug-in timer. Shoot and the cooldown loop both
 * start _Shoot, and the ready flag they share holds back a second burst. Changes to the timing
 * values are tested so that a burst fits into the cooldown; a plug-in whose reversal would break
 * that waits in pendingReversals until other changes make room.
 */
#include "game/Scripts/GameCore/Weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/LentList.h"
#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Clock.h"
#include "game/Scripts/ApplicationCore/KvAudioManager.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/ShootObject.h"
#include "game/Scripts/UnitsCore/SpaceShipAI.h"

ENGINE_COMPONENT(Weapon);

namespace {

constexpr float kPluginTick = 0.1f;
// Lower limit, in seconds, for both the cooldown and the delay between shots.
constexpr float kShortestTime = 0.1f;

// Callers add in 64 bits first, so the sum itself cannot overflow: 2147483647 plus 10 comes back
// as 2147483647.
int saturate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Shots per burst that fit into the cooldown: floor(cooldown / perShootDelay) as a whole
// number. A quotient beyond the whole numbers (a zero delay) reads as the most negative
// one and a quotient that is not a number as 0, so neither allows any count.
std::int64_t shotLimit(float cooldown, float perShootDelay) {
    // A cooldown of 1 and a delay of 0.25 allow 4 shots. The two tests below must precede the
    // cast, since converting a NaN or an out-of-range float to an integer is undefined.
    const float quotient = std::floor(cooldown / perShootDelay);
    if (std::isnan(quotient)) return 0;
    if (quotient >= 2147483648.0f || quotient < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<std::int64_t>(quotient);
}

// Products and quotients with the shot count, in floating point; a count of 0 gives an
// unbounded delay limit rather than a fault.
float burstLength(float perShootDelay, int numPerShoot) { return perShootDelay * static_cast<float>(numPerShoot); }
// The longest delay at which the burst still fits: a cooldown of 1 with 4 shots allows 0.25.
float delayLimit(float cooldown, int numPerShoot) { return cooldown / static_cast<float>(numPerShoot); }

} // namespace

void Weapon::describe(engine::Schema<Weapon>& s) {
    s.field("weaponName", &Weapon::weaponName)
        .field("weaponType", &Weapon::weaponType)
        .field("shootObject", &Weapon::shootObject)
        .field("aiShip", &Weapon::aiShip)
        .field("shootPoint", &Weapon::shootPoint)
        .field("numPerShoot", &Weapon::numPerShoot)
        .field("perShootDelay", &Weapon::perShootDelay)
        .field("bulletSpeed", &Weapon::bulletSpeed)
        .field("shootShifting", &Weapon::shootShifting)
        .field("hitPoint", &Weapon::hitPoint)
        .field("igroneShield", &Weapon::igroneShield)
        .field("cooldown", &Weapon::cooldown)
        .field("shootSound", &Weapon::shootSound)
        .field("timeUp", &Weapon::timeUp)
        .field("continueHit", &Weapon::continueHit)
        .field("continueDamage", &Weapon::continueDamage)
        .field("scanTargetRange", &Weapon::scanTargetRange);
}

void Weapon::onCreate() {
    thisT = &transform();
    // Every weapon copy brings as many shots as one burst fires.
    if (ShootObject* shot = shootObject.get()) {
        KvObjectPoolManager::New(&shot->object(), numPerShoot);
        if (shot->hitEffect) KvObjectPoolManager::New(shot->hitEffect.get(), numPerShoot);
    }
    // Both templates are pooled when set, whatever weaponType says.
    if (SpaceShipAI* ship = aiShip.get()) KvObjectPoolManager::New(&ship->object(), numPerShoot);
}

void Weapon::WeaponEnable(engine::LayerMask targetLayer) {
    mTargetLayer = targetLayer;
    // Plug-ins left from the last life are reversed before the cooldown loop can fire a
    // burst with them.
    ClearPlugin();
    // Clearing may have made room for reversals that were parked earlier, so they get another try
    // before the first burst.
    RetryPendingReversals();
    // If the last burst was cut off with ready still false, this loop first waits out one cooldown
    // and then arms the weapon.
    startRoutine(UpdateCooldown());
    startRoutine(UpdatePluginsTimeUp());
}

// A request during a burst, a cooldown or a pause is dropped, not remembered.
void Weapon::Shoot() {
    if (ready && !Paused()) startRoutine(_Shoot());
}

// Only a time scale of exactly 0 counts as paused; slow motion still fires.
bool Weapon::Paused() const { return clock().timeScale() == 0.0f; }

void Weapon::AutomaticShoot(bool enable) { automaticShoot = enable; }

// A change is worked out and tested before it is stored. A refused plug-in returns early, so it
// leaves the values alone, is not timed and is never reversed.
void Weapon::InstallPlugin(std::shared_ptr<WeaponPlugin> plugin) {
    if (!plugin) return;
    switch (plugin->pluginOverride) {
    case WeaponPluginType::Damage:
        hitPoint = saturate(static_cast<std::int64_t>(hitPoint) + plugin->intValue);
        break;
    case WeaponPluginType::Cooldown: {
        const float value = cooldown - plugin->floValue;
        // With a delay of 0.2 and 4 shots the burst takes 0.8 s. From a cooldown of 1, a plug-in
        // of 0.1 gives 0.9 and is taken; one of 0.3 gives 0.7 and is refused.
        if (value < kShortestTime || value < burstLength(perShootDelay, numPerShoot)) {
            engine::Log::log("Cooldown is too low.igrone this picker");
            return;
        }
        cooldown = value;
        break;
    }
    case WeaponPluginType::PerShootDelay: {
        const float value = perShootDelay - plugin->floValue;
        // With a cooldown of 1 and 4 shots the upper limit is 0.25. From a delay of 0.2, a plug-in
        // of 0.05 gives 0.15 and is taken; one of 0.15 falls below the shortest time and is
        // refused.
        if (value > delayLimit(cooldown, numPerShoot) || value < kShortestTime) {
            engine::Log::log("per shoot delay is too low or too high,igrone this picker");
            return;
        }
        perShootDelay = value;
        break;
    }
    case WeaponPluginType::BulletSpeed:
        bulletSpeed += plugin->floValue;
        break;
    case WeaponPluginType::NumPerShoot:
        if (!AddSubNumPerShoot(plugin->intValue)) {
            engine::Log::log("Num per shoot is too low,igrone this picker");
            return;
        }
        break;
    default:
        return;
    }
    curPlugins.push_back(std::move(plugin));
}

// The pointer is taken by value on purpose: ClearPlugin passes the front element of curPlugins,
// and a reference to it would be invalid after the erase.
void Weapon::UninstallPlugin(std::shared_ptr<WeaponPlugin> plugin) {
    if (!plugin) return;
    if (auto it = std::find(curPlugins.begin(), curPlugins.end(), plugin); it != curPlugins.end())
        curPlugins.erase(it);
    // A reversal that does not fit the limits now (another plug-in still holds the values
    // it needs) waits; the pooled player's ship would otherwise keep the change for good.
    if (!Reverse(*plugin)) pendingReversals.push_back(std::move(plugin));
}

// Applies the opposite sign to InstallPlugin under the same timing limits. On false nothing has
// been changed, so the call can be repeated later.
bool Weapon::Reverse(const WeaponPlugin& plugin) {
    switch (plugin.pluginOverride) {
    case WeaponPluginType::Damage:
        hitPoint = saturate(static_cast<std::int64_t>(hitPoint) - plugin.intValue);
        return true;
    case WeaponPluginType::Cooldown: {
        const float value = plugin.floValue + cooldown;
        if (value < kShortestTime || value < burstLength(perShootDelay, numPerShoot)) return false;
        cooldown = value;
        return true;
    }
    case WeaponPluginType::PerShootDelay: {
        const float value = plugin.floValue + perShootDelay;
        // Say the cooldown is 1 and the shots 4, one plug-in cut the delay from 0.2 to 0.1 and
        // another raised the shots to 8. The limit is now 0.125, so 0.2 does not fit and this
        // reversal waits. Once the shots are back to 4 the limit is 0.25 and it succeeds.
        if (value > delayLimit(cooldown, numPerShoot) || value < kShortestTime) return false;
        perShootDelay = value;
        return true;
    }
    case WeaponPluginType::BulletSpeed:
        bulletSpeed -= plugin.floValue;
        return true;
    case WeaponPluginType::NumPerShoot: {
        const std::int64_t value = numPerShoot - static_cast<std::int64_t>(plugin.intValue);
        if (value < 1 || value > shotLimit(cooldown, perShootDelay)) return false;
        numPerShoot = static_cast<int>(value);
        return true;
    }
    default:
        // An unknown kind has nothing to undo; reporting false would keep it in the pending list
        // for good.
        return true;
    }
}

void Weapon::RetryPendingReversals() {
    // One reversal can make room for another: go round until a pass changes nothing.
    for (bool progress = true; progress && !pendingReversals.empty();) {
        progress = false;
        for (std::size_t i = 0; i < pendingReversals.size();) {
            // After an erase the next entry has moved to index i, so i advances only when the
            // reversal failed. A further pass needs at least one success, which bounds the outer
            // loop by the length of the list.
            if (Reverse(*pendingReversals[i])) {
                pendingReversals.erase(pendingReversals.begin() + static_cast<std::ptrdiff_t>(i));
                progress = true;
            } else {
                ++i;
            }
        }
    }
}

// Each uninstall removes the front entry, including when its reversal has to wait, so the loop
// ends.
void Weapon::ClearPlugin() {
    while (!curPlugins.empty()) UninstallPlugin(curPlugins.front());
}

// With a cooldown of 1 and a delay of 0.25 the limit is 4 shots: from 3, adding 1 is accepted and
// adding 2 is refused with the count unchanged.
bool Weapon::AddSubNumPerShoot(int value) {
    const std::int64_t changed = static_cast<std::int64_t>(numPerShoot) + value;
    if (changed < 1 || changed > shotLimit(cooldown, perShootDelay)) return false;
    numPerShoot = static_cast<int>(changed);
    return true;
}

bool Weapon::SpeedUpNDownCooldown(float value) {
    const float changed = cooldown + value;
    // Written as "not acceptable" so that a NaN, which fails both comparisons, is refused. A
    // positive value lengthens the cooldown here, whereas a positive plug-in value shortens it.
    if (!(changed >= kShortestTime && changed >= burstLength(perShootDelay, numPerShoot))) return false;
    cooldown = changed;
    return true;
}

bool Weapon::SpeedUpNDownPerShootDelay(float value) {
    const float changed = perShootDelay + value;
    if (!(changed >= kShortestTime && changed <= delayLimit(cooldown, numPerShoot))) return false;
    perShootDelay = changed;
    return true;
}

// The cooldown is counted from about the start of a burst, not from its end. That is why the
// limits demand that perShootDelay times numPerShoot fit into it: otherwise the weapon would be
// ready again while the old burst still fires.
engine::Routine Weapon::UpdateCooldown() {
    for (;;) {
        if (ready) {
            if (automaticShoot && !Paused()) startRoutine(_Shoot());
            co_await engine::nextFrame();
        } else {
            co_await engine::waitSeconds(cooldown);
            ready = true;
        }
    }
}

engine::Routine Weapon::_Shoot() {
    // Cleared before the first shot, so neither Shoot nor the cooldown loop can start a second
    // burst beside this one.
    ready = false;
    // The count, the delay and the shot values are read afresh for each shot, so a plug-in
    // installed during a burst affects the rest of it.
    for (int i = 0; i < numPerShoot; ++i) {
        // Looked up per shot, so a burst follows a moving muzzle; without a shootPoint the shots
        // leave from the weapon itself.
        engine::Transform& muzzle = shootPoint ? *shootPoint : *thisT;
        // The spread turns about world up only, so pitch and roll stay the muzzle's.
        const float yawOffset = engine::Random::global().range(-shootShifting, shootShifting);
        const engine::Quat rotation = engine::angleAxis(yawOffset, engine::kVec3Up) * muzzle.rotation();
        const engine::Vec3 position = muzzle.position();
        bool missingTemplate = false;
        if (weaponType == WeaponType::AIShip) {
            missingTemplate = !aiShip;
            if (SpaceShipAI* ship = aiShip.get()) {
                engine::Object* copy = KvObjectPoolManager::Spawn(&ship->object(), position, rotation);
                if (SpaceShipAI* launchedShip = copy ? copy->getComponent<SpaceShipAI>() : nullptr)
                    launchedShip->Init(Team::Enemy);
            }
        } else if (weaponType == WeaponType::ShootObject) {
            missingTemplate = !shootObject;
            if (ShootObject* shot = shootObject.get()) {
                engine::Object* copy = KvObjectPoolManager::Spawn(&shot->object(), position, rotation);
                if (ShootObject* projectile = copy ? copy->getComponent<ShootObject>() : nullptr) {
                    if (shot->bulletType == ShootObjectType::Laser) {
                        // Attached to the weapon so that the beam moves along with it.
                        copy->setParent(&object(), true);
                        projectile->LaserSetup(timeUp, continueHit, continueDamage);
                    } else if (shot->bulletType == ShootObjectType::Rocket) {
                        const engine::LentList<engine::Collider*> lent;
                        std::vector<engine::Collider*>& targets = *lent;
                        // Searched around the weapon, not the muzzle, and again for each rocket,
                        // so the rockets of one burst may pick different targets.
                        engine::Physics::overlapSphere(thisT->position(), scanTargetRange, targets, mTargetLayer);
                        if (!targets.empty()) {
                            const int pick = engine::Random::global().range(0, static_cast<int>(targets.size()));
                            projectile->RocketSetup(&targets[static_cast<std::size_t>(pick)]->transform(), timeUp);
                        } else {
                            projectile->mTimeUp = timeUp; // as for a straight shot, below
                        }
                    } else {
                        // Read only by a shot that stands still (speed 0): its lifetime.
                        projectile->mTimeUp = timeUp;
                    }
                    // Comes last because it launches the projectile, which needs its lifetime and
                    // target by then.
                    projectile->Shoot(bulletSpeed, hitPoint, igroneShield, mTargetLayer);
                }
            }
        }
        // Without its template the burst keeps its timing and sounds; it only launches nothing.
        if (missingTemplate && !missingTemplateLogged_) {
            missingTemplateLogged_ = true;
            engine::Log::warning(object().name() + ": weapon " + weaponName +
                                 " has nothing to fire; its bursts launch nothing.");
        }
        if (shootSound) KvAudioManager::PlaySound(shootSound.get(), thisT->position());
        // Waited after the last shot too, so a burst of 4 shots at 0.2 s lasts 0.8 s, the length
        // burstLength computes.
        co_await engine::waitSeconds(perShootDelay);
    }
    co_await engine::nextFrame();
}

// Time is taken off in whole ticks of 0.1 s: a timeUp of 0.25 goes to 0.15, 0.05 and -0.05, and
// the plug-in ends at the third tick.
engine::Routine Weapon::UpdatePluginsTimeUp() {
    co_await engine::waitSeconds(kPluginTick);
    for (;;) {
        // Re-read the count at every step: an uninstall may remove an earlier entry.
        for (std::ptrdiff_t index = 0; index < static_cast<std::ptrdiff_t>(curPlugins.size()); ++index) {
            // A copy of the pointer, since the uninstall below erases the list element.
            std::shared_ptr<WeaponPlugin> plugin = curPlugins[static_cast<std::size_t>(index)];
            plugin->timeUp -= kPluginTick;
            if (plugin->timeUp <= 0.0f) {
                UninstallPlugin(plugin);
                // The next plug-in has moved into this slot; stepping back keeps it from missing
                // its tick. The index is signed because it can reach -1 here.
                --index;
            }
        }
        // Tried on every tick, even when nothing ran out, because other changes to the cooldown,
        // delay or shot count can also make room.
        RetryPendingReversals();
        co_await engine::waitSeconds(kPluginTick);
    }
}
