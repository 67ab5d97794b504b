#pragma once
// Base of every destructible object of the main game: the player's ship, enemy ships,
// asteroids and pick-ups. A unit owns its health and an optional shield that regenerates
// on timers; when it dies it shows its death effect and sound, reports the kill and its
// score, drops pick-ups and goes back to the object pool.
//
// Every unit is a pooled copy: created once, handed out by the pool, started with Init,
// and taken back by its death or by the clearing message "CLEAROBJECT".
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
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

class Unit : public engine::Behaviour {
public:
    // Scene values, set per template and never written at run time (run-time fields marked).
    std::string unitName;                        // a label for the scene's authors; not read
    int health = 0;                              // maximum health
    int curHealth = 0;                           // run-time
    int shield = 0;                              // maximum shield; 0 or less: no shield
    int curShield = 0;                           // run-time
    engine::Ref<engine::Object> shieldObject;    // child shown while the shield is up
    engine::Ref<engine::Object> shieldEnableEff; // effect template: the shield comes up
    engine::Ref<engine::Object> shieldLostEff;   // effect template: the shield is broken
    float gainShieldDelay = 0.0f;                // pause after each regeneration step
    float gainShieldStartDelay = 0.0f;           // pause before regeneration resumes after damage
    int perGainShieldValue = 0;                  // shield added by one regeneration step
    engine::Ref<engine::Object> deadEffect;
    engine::Ref<engine::AudioClip> deadSound;
    bool gainScore = false;
    int scoreGainValue = 0;
    bool gameOverOnDead = false;
    std::vector<PickerSpawnInfo> pickersOnDead;
    engine::Ref<engine::Transform> thisT; // run-time: own pose, cached at creation
    bool couldGainShield = true;          // run-time: cleared by damage and DisableShield

    // Overridable operations, in slot order.
    virtual void Init();
    virtual void ApplyDamage(int point, bool igroneShield, bool score);
    virtual void CLEAROBJECT();

    void Dead(bool score);
    void EnableShield();
    void DisableShield();
    void GainHP(int value);
    void GainHPToFull();
    void GainShield(int value);
    void GainShieldToFull();
    int GetCurHealth() const { return curHealth; }
    int GetCurShield() const { return curShield; }

    // True from Init until the death or clearing that ends this life.
    bool isAlive() const { return alive_; }

    static void describe(engine::Schema<Unit>& s);

protected:
    // Creation steps shared by every unit kind: cache the pose, register one more pooled
    // copy of each effect and drop template, give a shapeless object a sphere of radius 0.5.
    void onCreate() override;

    // Shield regeneration, started by Init while the unit has a shield.
    engine::Routine AutoGainShield();
    // The ram test of asteroids and enemy ships: every frame, anything on the player's
    // layer within radis takes explodeHitHoint (no piercing, no score) and the rammer
    // dies without score. First pass at once.
    engine::Routine UpdateExplode(float radis, int explodeHitHoint);

private:
    // One life of a copy may end only once, even when two shapes of it are hit in one
    // query or the game-over list clears it while its own ram test is still running.
    bool alive_ = false;
};
