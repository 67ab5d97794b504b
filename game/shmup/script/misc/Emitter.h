/*
 * Declares the gun component, whose public fields are settings that EmitterGroup may overwrite,
 * mixed with the running state of the current blast.
 */
#pragma once
// An enemy gun: blasts of shots on scene time, with dispersion, a muzzle whiff and a sound.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/editor/Gizmos.h"
#include "game/shmup/script/enemies/Enemy.h"

namespace shmup {

class Emitter : public engine::Behaviour, public engine::Gizmos {
public:
    using MyAudioClip = Enemy::MyAudioClip;

    bool becomeActiveWhenOnScreen = false;
    bool playerEmitter = false;
    engine::Ref<engine::Object> bullet;
    engine::Ref<engine::Object> shotWhiffFx;
    // Shots per blast; at 0 a blast closes without firing.
    int blastLeght = 1;
    // Shots fired in the current blast; SingleShot raises it and BlastReset clears it unless
    // blastOnlyOnce is set.
    int blastCount = 0;
    float blastFrequency = 0.2f;
    // Scene time after which the next shot may leave.
    float nextShot = 0.0f;
    float pauseBetweenBlasts = 1.0f;
    // Scene time after which a new blast may open; StartMe does not clear it.
    float pauseCount = 0.0f;
    bool blastOngoing = false;
    bool canShot = true;
    float firstShotDelay = 0.0f;
    bool blastOnlyOnce = false;
    // Half the width of the random spread: 0.5 gives offsets from -0.5 to 0.5.
    float shotDispersion = 0.0f;
    float shotDispersionAngle = 0.0f;
    MyAudioClip myAudioClip = MyAudioClip::Mute;
    engine::Ref<engine::AudioClip> shotAudioFx;
    engine::Ref<engine::AudioSource> myAudioSource;

    void StartMe();
    void ShotBlast();
    void SingleShot(engine::Object* thisBullet);
    void BlastReset();
    void ShotFx();
    void ShotFxOff();
    void EnableGunshot(bool enableGunshot);

    void onBecameVisible() override;
    void onBecameInvisible() override;

    static void describe(engine::Schema<Emitter>& s);

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDrawGizmosSelected(engine::DebugDraw& draw) override;
};

} // namespace shmup
