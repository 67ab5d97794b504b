#pragma once
// Base of every damageable enemy: hit points with a damage flash and a hit sound; at death
// it pays its score times its wave's chain, adds its time bonus and leaves an explosion.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/time/Routine.h"

namespace shmup {

ENGINE_ENUM(EnemyType, ship, mine, boss, bossElement)
ENGINE_ENUM(EnemyMyAudioClip, Mute, Generic, Custom)

class EnemyEmitter;

class Enemy : public engine::Behaviour {
public:
    using MyAudioClip = EnemyMyAudioClip;

    // The material colour that the flash and the pulse write.
    static constexpr const char* kEmissionColor = "_EmissionColor";

    bool vulnerable = true;
    bool destroyable = true;
    bool dying = false;
    float hp = 1.0f;
    float startHp = 1.0f;
    engine::Color damageColor{1.0f, 1.0f, 1.0f, 1.0f};
    int score = 0;
    float timeBonus = 0.0f;
    engine::Ref<engine::Object> avatarColliderObj;
    engine::Ref<engine::Renderer> avatarRenderer;
    engine::Color avatarOriginalColor{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Ref<engine::Object> explosionObj;
    EnemyType enemyType = EnemyType::ship;
    engine::Ref<EnemyEmitter> myEnemyEmitter;
    bool deactivateMeWhenDestroyed = false;
    MyAudioClip myAudioClip = MyAudioClip::Generic;
    engine::Ref<engine::AudioClip> getHitAudioFx;
    engine::Ref<engine::AudioSource> myAudioSource;
    bool isFlashing = false;
    float maxPulses = 1.0f;

    // Overridable slots, in order: the start step (onStart), the contact handler,
    // TakeDamage, DestroyMe, RestoreMe.
    void onTriggerEnter(engine::Collider& other) override;
    virtual void TakeDamage(float damage);
    virtual void DestroyMe();
    virtual void RestoreMe();

    engine::Routine FlashColor(engine::Color targetColor, float smooth);
    void PulseColor(engine::Color color, float maxIntensity);
    void PlayGetHit();

    static void describe(engine::Schema<Enemy>& s);

protected:
    void onStart() override;

    void setEmission(engine::Color color);
};

} // namespace shmup
