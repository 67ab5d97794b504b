/*
 * Carries one pooled copy through a life: onCreate caches the pose that later steps read, Init
 * fills health and shield, and Dead or CLEAROBJECT hands the copy back. Hits enter through
 * ApplyDamage, which spends the shield before health and calls Dead once health would reach zero.
 * AutoGainShield runs beside this as a routine; the two sides talk through couldGainShield, which
 * a hit clears and the routine sets again before its start pause. UpdateExplode damages what it
 * touches and then ends its own unit. The alive_ flag keeps these paths from ending the same life
 * twice.
 */
#include "game/Scripts/UnitsCore/Unit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/LentList.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/Scripts/ApplicationCore/KvAudioManager.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/UnitsCore/Picker.h"

ENGINE_COMPONENT(Unit);

namespace {

// Sums that may leave the 32-bit range stop at its ends instead of wrapping.
int saturate(std::int64_t value) {
    // The clamp works in 64 bits, before the cast: 2147483647 + 5 comes back as 2147483647.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

void Unit::describe(engine::Schema<Unit>& s) {
    // Run-time state such as curHealth, thisT and couldGainShield is not listed; onCreate, Init
    // and the regeneration routine fill it.
    s.field("unitName", &Unit::unitName)
        .field("health", &Unit::health)
        .field("shield", &Unit::shield)
        .field("shieldObject", &Unit::shieldObject)
        .field("shieldEnableEff", &Unit::shieldEnableEff)
        .field("shieldLostEff", &Unit::shieldLostEff)
        .field("gainShieldDelay", &Unit::gainShieldDelay)
        .field("gainShieldStartDelay", &Unit::gainShieldStartDelay)
        .field("perGainShieldValue", &Unit::perGainShieldValue)
        .field("deadEffect", &Unit::deadEffect)
        .field("deadSound", &Unit::deadSound)
        .field("gainScore", &Unit::gainScore)
        .field("scoreGainValue", &Unit::scoreGainValue)
        .field("gameOverOnDead", &Unit::gameOverOnDead)
        .field("pickersOnDead", &Unit::pickersOnDead)
        .message("CLEAROBJECT", &Unit::CLEAROBJECT);
}

void Unit::onCreate() {
    thisT = &transform();
    // Each copy brings its own effect and drop copies, so a pool of n units never runs dry.
    if (shieldEnableEff) KvObjectPoolManager::New(shieldEnableEff.get(), 1);
    if (shieldLostEff) KvObjectPoolManager::New(shieldLostEff.get(), 1);
    if (deadEffect) KvObjectPoolManager::New(deadEffect.get(), 1);
    for (std::size_t i = 0; i < pickersOnDead.size(); ++i) {
        if (Picker* picker = pickersOnDead[i].picker.get())
            KvObjectPoolManager::New(&picker->object(), 1);
        else
            engine::Log::warning(object().name() + ": drop entry " + std::to_string(i) +
                                 " has no picker template; it drops nothing.");
    }
    // Physics queries such as the overlap test in UpdateExplode find colliders, so a unit without
    // one could not be found by them.
    if (!object().getComponent<engine::Collider>()) object().addComponent<engine::SphereCollider>().setRadius(0.5f);
}

void Unit::Init() {
    alive_ = true;
    // Each life registers anew, because Dead takes the entry out again.
    SpawnControler::AddToDeleableObjects(thisT.get());
    curHealth = health;
    // A negative maximum means "no shield" too; it must not turn into a debt that each hit pays.
    curShield = std::max(shield, 0);
    if (shield >= 1) {
        if (shieldObject) EnableShield();
        startRoutine(AutoGainShield());
    }
}

void Unit::ApplyDamage(int point, bool igroneShield, bool score) {
    if (!alive_ || !object().activeInHierarchy()) return;
    // Cleared before the amount is looked at, so even a hit of 0 sends AutoGainShield back to its
    // start pause.
    couldGainShield = false;
    // Damage never heals: a weapon whose plug-in was reversed against other values can
    // reach a negative hit point.
    point = std::max(point, 0);
    // The piercing path leaves curShield and the shield object as they are; a hit equal to
    // curHealth already kills.
    if (igroneShield) {
        if (point >= curHealth)
            Dead(score);
        else
            curHealth -= point;
        return;
    }
    if (point < curShield) {
        curShield -= point;
        return;
    }
    // With 10 shield and 30 health, a hit of 25 overflows by 15 and leaves 15 health; a hit of
    // exactly 10 breaks the shield and costs no health.
    const std::int64_t overflow = static_cast<std::int64_t>(point) - curShield;
    if (overflow < curHealth)
        curHealth -= static_cast<int>(overflow);
    else
        Dead(score);
    // When Dead has just run, curShield is already 0, so a dying unit plays no shield-lost effect
    // here.
    DisableShield();
}

// Ends the life quietly, without effect, sound, score or drops; unlike Dead, it does not take the
// unit off SpawnControler's list.
void Unit::CLEAROBJECT() {
    if (!alive_) return;
    alive_ = false;
    curHealth = 0;
    curShield = 0;
    KvObjectPoolManager::Unspawn(&object());
}

void Unit::Dead(bool score) {
    if (!alive_ || !object().activeInHierarchy()) return;
    // Must fall before GameOver: a CLEAROBJECT that arrives during that call then returns at once,
    // and the copy is handed back a single time, at the end of this method.
    alive_ = false;
    if (gameOverOnDead) GameControler::GameOver();
    curHealth = 0;
    curShield = 0;
    if (shieldObject) shieldObject->setActive(false);
    const engine::Vec3 position = thisT->position();
    const engine::Quat rotation = thisT->rotation();
    if (deadEffect) KvObjectPoolManager::Spawn(deadEffect.get(), position, rotation);
    if (deadSound) KvAudioManager::PlaySound(deadSound.get(), position);
    // An unscored death, such as the rammer's own, counts no kill and drops nothing; gainScore
    // withholds the points alone.
    if (score) {
        GameControler::AddKillCount();
        if (gainScore) GameControler::AddScore(scoreGainValue);
        for (const PickerSpawnInfo& drop : pickersOnDead) {
            int n = engine::Random::global().rangeInclusive(drop.minNum, drop.maxNum);
            // maxNum is the ceiling whatever the draw returns, so a maxNum of 0 drops nothing.
            n = std::min(n, drop.maxNum);
            Picker* picker = drop.picker.get();
            if (n >= 1 && picker)
                KvObjectPoolManager::DelayLoopSpawn(&picker->object(), position, engine::kQuatIdentity, 0.1f, n);
        }
    }
    SpawnControler::RemoveFromDeleableObjects(thisT.get());
    // The copy goes back last, after the steps above have read its pose, templates and drop list.
    KvObjectPoolManager::Unspawn(&object());
}

void Unit::EnableShield() {
    if (shieldObject) shieldObject->setActive(true);
    if (shieldEnableEff) KvObjectPoolManager::Spawn(shieldEnableEff.get(), thisT->position(), thisT->rotation());
}

void Unit::DisableShield() {
    // The old curShield tells whether there was a shield to lose, so this test has to come before
    // the reset.
    if (curShield >= 1 && shieldLostEff)
        KvObjectPoolManager::Spawn(shieldLostEff.get(), thisT->position(), thisT->rotation());
    curShield = 0;
    couldGainShield = false;
    if (shieldObject) shieldObject->setActive(false);
}

void Unit::GainHP(int value) {
    // Healing 25 at 90 of 100 gives 100; the 64-bit sum keeps a huge value from wrapping before
    // the cap applies.
    curHealth = saturate(std::min<std::int64_t>(static_cast<std::int64_t>(curHealth) + value, health));
}

void Unit::GainHPToFull() { curHealth = health; }

void Unit::GainShield(int value) {
    if (value <= 0) return;
    if (curShield <= 0) EnableShield();
    curShield = saturate(std::min<std::int64_t>(static_cast<std::int64_t>(curShield) + value, std::max(shield, 0)));
}

void Unit::GainShieldToFull() {
    // Tested before the refill, because the old amount tells whether the shield was down and has
    // to be shown again.
    if (curShield <= 0) EnableShield();
    curShield = std::max(shield, 0);
}

engine::Routine Unit::AutoGainShield() {
    for (;;) {
        if (!couldGainShield) {
            // Set before the wait, so that a hit during the wait clears it again and the loop
            // starts the whole pause over.
            couldGainShield = true;
            co_await engine::waitSeconds(gainShieldStartDelay);
            continue;
        }
        // A full shield waits one frame and then gains anyway; a hit in that frame is
        // only noticed after this step.
        if (curShield == shield) co_await engine::nextFrame();
        if (curShield <= perGainShieldValue) EnableShield();
        // With a maximum of 10 and steps of 4, a broken shield climbs to 4, 8 and then 10.
        curShield = saturate(std::min<std::int64_t>(shield, static_cast<std::int64_t>(curShield) + perGainShieldValue));
        co_await engine::waitSeconds(gainShieldDelay);
    }
}

engine::Routine Unit::UpdateExplode(float radis, int explodeHitHoint) {
    const engine::LayerMask playerLayer = engine::LayerMask::of({GameManager::GetPlayerUnitLayer()});
    for (;;) {
        {
            // The inner block ends the loan of the list before the routine suspends, so no list
            // stays lent between frames.
            const engine::LentList<engine::Collider*> found;
            engine::Physics::overlapSphere(thisT->position(), radis, *found, playerLayer);
            if (!found->empty()) {
                for (engine::Collider* collider : *found) {
                    // Damage is dealt per collider, so two colliders on one object hit its unit
                    // twice; the rammer dies even if no Unit was found.
                    if (Unit* unit = collider->object().getComponent<Unit>())
                        unit->ApplyDamage(explodeHitHoint, false, false);
                    else
                        engine::Log::error("OHHH,bad layer!!");
                }
                Dead(false);
            }
        }
        co_await engine::nextFrame();
    }
}
