#pragma once
// The player ship's weapon system: main-fire volleys by level in one of three fire modes
// (fire without a press, fire while pressed, charge and release), and secondary weapons fed
// by the energy bar that either shoot new projectiles or switch on a weapon kept on the ship.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/math/Math.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/shmup/script/player/PlayerEmitter.h"
#include "game/shmup/script/player/ReusableWeapon.h"

namespace shmup {

ENGINE_ENUM(ArsenalFireButtonDown, fireForever, autofire, chargeShot)
ENGINE_ENUM(ArsenalShotModel, shotOneNewEachTime, enableTheSame)

class Arsenal : public engine::Behaviour {
public:
    using FireButtonDown = ArsenalFireButtonDown;

    // One charge level: its bar and the shot it releases.
    struct charging_shot {
        engine::Ref<engine::Slider> chargeBar;
        engine::Ref<engine::Object> bullet;
        float chargingTime = 0.0f;      // declared for content; not used
        float chargingStartTime = 0.0f; // declared for content; not used
        bool ready = false;             // declared for content; not used

        static void describe(engine::Schema<charging_shot>& s);
    };

    // One secondary weapon.
    struct SecondayFire {
        using ShotModel = ArsenalShotModel;

        std::string name;
        engine::Ref<engine::Asset> icon;
        engine::Ref<engine::AudioClip> sfx;
        bool sfxLoop = false;
        float energyCost = 0.0f;
        float fireRate = 0.0f;
        ShotModel shotModel = ShotModel::shotOneNewEachTime;
        engine::Ref<PlayerEmitter> emitter;
        engine::Ref<engine::Object> bullet;
        engine::Ref<ReusableWeapon> reusableWeapon;

        static void describe(engine::Schema<SecondayFire>& s);
    };

    FireButtonDown fireButtonDown = FireButtonDown::fireForever;
    bool pressFire = false;
    engine::Ref<engine::Object> shot;
    engine::Ref<engine::AudioClip> mainFireSfx;
    float fireRate = 0.5f;
    float nextFire = 0.0f;
    float mainFireDispersion = 0.0f;
    float mainFireDispersionAngle = 0.0f;
    bool pressSecondaryFire = false;
    std::vector<engine::Ref<PlayerEmitter>> mainEmitters;
    int currentMainEmitterLevel = 0;
    engine::Color fullBarSpritePulseColor{1.0f, 1.0f, 1.0f, 1.0f};
    float charging_unit = 0.5f;
    engine::Ref<engine::Object> miniShot;
    std::vector<charging_shot> chargin_shot;
    int maxChargeBarValue = 100;
    engine::Ref<engine::Image> fullBarSprite;
    engine::Color fullBarSpriteColor{1.0f, 1.0f, 1.0f, 1.0f};
    int currentChargeLevel = 0;
    bool chargingShot = false;
    engine::Ref<engine::Slider> energyBar;
    float maxEnergyChargersForSecondayWeapon = 0.0f;
    float startEnergy = 0.0f;
    float autoRefillEnergyRate = 0.0f;
    int secondaryWeaponSelected = 0;
    std::vector<SecondayFire> secondaryWeapons;
    engine::Color insufficientEnergyToShotColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Color EnergyBarColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::Image> EnergyBarColorTarget;
    float nextSecondaryFire = 0.0f;
    engine::Ref<engine::AudioSource> myAudioSource;
    float pulseTime = 0.0f;
    bool pulseOnce = false;

    void StartGUI();
    void ResetChargeBar();
    void MainFire();
    void SecondaryFire();
    void ShotWithMainFire();
    void FillChargeBar();
    void ReleaseChargeBar();
    void UpgradePrimaryFire();
    void ChangeSecondaryWeapon(int new_weapon);
    void PressFire(bool buttondown);
    void PressSecondaryFire(bool buttondown);
    void PlaySfx(engine::AudioClip* clip, bool loop);
    void StopSfx();
    engine::Color PulseColor(engine::Color startColor, engine::Color endColor);
    // The warning pulse of the energy bar; the colours used are EnergyBarColor and
    // insufficientEnergyToShotColor, whatever is passed.
    engine::Routine PulseColorOnce(engine::Color startColor, engine::Color endColor,
                                   engine::Ref<engine::Image> target);

    static void describe(engine::Schema<Arsenal>& s);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    float gameTime() const;
    float energy() const;
    SecondayFire* selectedWeapon();
    engine::Transform* firstMainSpawnPoint() const;
    engine::Image* lastBarFill();
    void showSelectedIcon();
    void clone(engine::Object* original, const engine::Transform& at);
};

} // namespace shmup
