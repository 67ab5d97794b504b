/*
 * Runs the player's main and secondary weapons each frame. onUpdate calls MainFire, which turns
 * the press flag into volleys or charge steps by fire mode, then SecondaryFire, which refills and
 * spends the energy bar and either spawns projectiles or switches on a kept weapon. The input
 * setters just store flags for the next update to read. Charge level, bar values and next-shot
 * times carry over between frames, and both colour pulses share one phase. StartGUI prepares bar
 * ranges and colours, so it has to run before the bars are used.
 */
#include "game/shmup/script/player/Arsenal.h"

#include <algorithm>

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/player/PlayerController.h"

ENGINE_COMPONENT(shmup::Arsenal);
ENGINE_RECORD(shmup::Arsenal::charging_shot);
ENGINE_RECORD(shmup::Arsenal::SecondayFire);

namespace shmup {

namespace {

// A bar's fill image: the first child of its second child (the slider's own fill otherwise).
engine::Image* fillImageOf(engine::Slider* bar) {
    if (!bar) return nullptr;
    if (engine::Object* area = bar->object().child(1))
        if (engine::Object* fill = area->child(0))
            if (auto* image = fill->getComponent<engine::Image>()) return image;
    return bar->fill.get();
}

} // namespace

void Arsenal::charging_shot::describe(engine::Schema<charging_shot>& s) {
    s.field("chargeBar", &charging_shot::chargeBar)
        .field("bullet", &charging_shot::bullet)
        .field("chargingTime", &charging_shot::chargingTime)
        .field("chargingStartTime", &charging_shot::chargingStartTime)
        .field("ready", &charging_shot::ready);
}

void Arsenal::SecondayFire::describe(engine::Schema<SecondayFire>& s) {
    s.field("name", &SecondayFire::name)
        .field("icon", &SecondayFire::icon)
        .field("sfx", &SecondayFire::sfx)
        .field("sfxLoop", &SecondayFire::sfxLoop)
        .field("energyCost", &SecondayFire::energyCost)
        .field("fireRate", &SecondayFire::fireRate)
        .field("shotModel", &SecondayFire::shotModel)
        .field("emitter", &SecondayFire::emitter)
        .field("bullet", &SecondayFire::bullet)
        .field("reusableWeapon", &SecondayFire::reusableWeapon);
}

void Arsenal::describe(engine::Schema<Arsenal>& s) {
    s.field("fireButtonDown", &Arsenal::fireButtonDown)
        .field("pressFire", &Arsenal::pressFire)
        .field("shot", &Arsenal::shot)
        .field("mainFireSfx", &Arsenal::mainFireSfx)
        .field("fireRate", &Arsenal::fireRate)
        .field("nextFire", &Arsenal::nextFire)
        .field("mainFireDispersion", &Arsenal::mainFireDispersion)
        .field("mainFireDispersionAngle", &Arsenal::mainFireDispersionAngle)
        .field("pressSecondaryFire", &Arsenal::pressSecondaryFire)
        .field("mainEmitters", &Arsenal::mainEmitters)
        .field("currentMainEmitterLevel", &Arsenal::currentMainEmitterLevel)
        .field("fullBarSpritePulseColor", &Arsenal::fullBarSpritePulseColor)
        .field("charging_unit", &Arsenal::charging_unit)
        .field("miniShot", &Arsenal::miniShot)
        .field("chargin_shot", &Arsenal::chargin_shot)
        .field("maxChargeBarValue", &Arsenal::maxChargeBarValue)
        .field("fullBarSprite", &Arsenal::fullBarSprite)
        .field("fullBarSpriteColor", &Arsenal::fullBarSpriteColor)
        .field("currentChargeLevel", &Arsenal::currentChargeLevel)
        .field("chargingShot", &Arsenal::chargingShot)
        .field("energyBar", &Arsenal::energyBar)
        .field("maxEnergyChargersForSecondayWeapon", &Arsenal::maxEnergyChargersForSecondayWeapon)
        .field("startEnergy", &Arsenal::startEnergy)
        .field("autoRefillEnergyRate", &Arsenal::autoRefillEnergyRate)
        .field("secondaryWeaponSelected", &Arsenal::secondaryWeaponSelected)
        .field("secondaryWeapons", &Arsenal::secondaryWeapons)
        .field("insufficientEnergyToShotColor", &Arsenal::insufficientEnergyToShotColor)
        .field("EnergyBarColor", &Arsenal::EnergyBarColor)
        .field("EnergyBarColorTarget", &Arsenal::EnergyBarColorTarget)
        .field("nextSecondaryFire", &Arsenal::nextSecondaryFire)
        .field("myAudioSource", &Arsenal::myAudioSource)
        .field("pulseTime", &Arsenal::pulseTime)
        .field("pulseOnce", &Arsenal::pulseOnce)
        .message("StartGUI", &Arsenal::StartGUI)
        .message("ResetChargeBar", &Arsenal::ResetChargeBar)
        .message("MainFire", &Arsenal::MainFire)
        .message("SecondaryFire", &Arsenal::SecondaryFire)
        .message("ShotWithMainFire", &Arsenal::ShotWithMainFire)
        .message("FillChargeBar", &Arsenal::FillChargeBar)
        .message("ReleaseChargeBar", &Arsenal::ReleaseChargeBar)
        .message("UpgradePrimaryFire", &Arsenal::UpgradePrimaryFire)
        .message("ChangeSecondaryWeapon", &Arsenal::ChangeSecondaryWeapon)
        .message("PressFire", &Arsenal::PressFire)
        .message("PressSecondaryFire", &Arsenal::PressSecondaryFire)
        .message("StopSfx", &Arsenal::StopSfx);
}

float Arsenal::gameTime() const { return clock().time(); }

float Arsenal::energy() const { return energyBar ? energyBar->value() : 0.0f; }

Arsenal::SecondayFire* Arsenal::selectedWeapon() {
    if (secondaryWeaponSelected < 0 || secondaryWeaponSelected >= static_cast<int>(secondaryWeapons.size()))
        return nullptr;
    return &secondaryWeapons[static_cast<std::size_t>(secondaryWeaponSelected)];
}

// Charged and mini shots leave from the first point of the first emitter, whatever the current
// upgrade level is.
engine::Transform* Arsenal::firstMainSpawnPoint() const {
    if (mainEmitters.empty() || !mainEmitters.front()) return nullptr;
    const PlayerEmitter& level0 = *mainEmitters.front();
    return level0.spawnPoints.empty() ? nullptr : level0.spawnPoints.front().get();
}

engine::Image* Arsenal::lastBarFill() {
    // Looked up once and then kept. The colour is recorded at that same moment, before any pulse
    // has tinted the image, so it can serve later as the colour to restore.
    if (!fullBarSprite && !chargin_shot.empty()) {
        fullBarSprite = fillImageOf(chargin_shot.back().chargeBar.get());
        if (fullBarSprite) fullBarSpriteColor = fullBarSprite->color;
    }
    return fullBarSprite.get();
}

void Arsenal::showSelectedIcon() {
    SceneManager* manager = SceneManager::sceneManager;
    SecondayFire* weapon = selectedWeapon();
    if (!manager || !weapon) return;
    if (engine::Image* icon = manager->secondatyWeaponIcon.get()) icon->picture = weapon->icon;
}

void Arsenal::clone(engine::Object* original, const engine::Transform& at) {
    if (!original) {
        engine::Log::warning("Arsenal: no projectile template to shoot");
        return;
    }
    world().instantiate(*original, at.position(), at.rotation());
}

void Arsenal::onStart() {
    myAudioSource = object().getComponent<engine::AudioSource>();
    StartGUI();
    // A kept weapon with a positive rate of its own overrides the entry's rate, so SecondaryFire
    // waits by the kept weapon's figure. A zero or negative rate leaves the entry as it was.
    for (SecondayFire& weapon : secondaryWeapons)
        if (ReusableWeapon* kept = weapon.reusableWeapon.get(); kept && kept->fireRate > 0.0f)
            weapon.fireRate = kept->fireRate;
    if (!selectedWeapon() && !secondaryWeapons.empty())
        engine::Log::warning("Arsenal: secondary weapon " + std::to_string(secondaryWeaponSelected) +
                             " does not exist");
    showSelectedIcon();
}

void Arsenal::onUpdate() {
    MainFire();
    SecondaryFire();
}

void Arsenal::StartGUI() {
    if (chargin_shot.empty() || !chargin_shot.front().chargeBar) {
        engine::Log::warning("Arsenal: no charge bars");
    } else if (engine::Object* bars = chargin_shot.front().chargeBar->object().parent()) {
        // The first bar's parent stands for the whole set: switching it shows or hides the bars
        // beneath it together. Bars without a parent are not hidden, merely reset in charge mode.
        if (fireButtonDown == FireButtonDown::chargeShot) {
            bars->setActive(true);
            ResetChargeBar();
        } else {
            bars->setActive(false);
        }
    } else if (fireButtonDown == FireButtonDown::chargeShot) {
        ResetChargeBar();
    }
    if (engine::Slider* bar = energyBar.get()) {
        // The limits go in before the value, so the starting energy never meets the bar's old
        // range.
        bar->setMinValue(0.0f);
        bar->setMaxValue(maxEnergyChargersForSecondayWeapon);
        bar->setValue(startEnergy);
        EnergyBarColorTarget = fillImageOf(bar);
        if (EnergyBarColorTarget) EnergyBarColor = EnergyBarColorTarget->color;
    }
}

void Arsenal::ResetChargeBar() {
    currentChargeLevel = 0;
    chargingShot = false;
    const float full = static_cast<float>(maxChargeBarValue);
    for (std::size_t i = 0; i < chargin_shot.size(); ++i) {
        engine::Slider* bar = chargin_shot[i].chargeBar.get();
        if (!bar) continue;
        bar->setMinValue(0.0f);
        bar->setMaxValue(full);
        bar->setValue(0.0f);
        // Just the first bar stays visible; FillChargeBar switches on each later one when the bar
        // before it is full.
        if (i > 0) bar->object().setActive(false);
        if (i + 1 == chargin_shot.size()) {
            // The first reset finds the last bar's image and records its colour. Later resets put
            // that colour back, since charging may have tinted it.
            if (!fullBarSprite) {
                lastBarFill();
            } else {
                fullBarSprite->color = fullBarSpriteColor;
            }
        }
    }
}

void Arsenal::MainFire() {
    switch (fireButtonDown) {
    case FireButtonDown::fireForever:
        // This mode needs no press. It pauses while secondary fire is held or player input is off.
        if (!pressSecondaryFire && PlayerController::inputOn) ShotWithMainFire();
        break;
    case FireButtonDown::autofire:
        if (pressFire) ShotWithMainFire();
        break;
    case FireButtonDown::chargeShot:
        // The release call is made on every frame without a press. Its check of chargingShot lets
        // it act just once, on the first such frame after a charge.
        if (pressFire)
            FillChargeBar();
        else
            ReleaseChargeBar();
        break;
    }
}

void Arsenal::ShotWithMainFire() {
    const float now = gameTime();
    // Throttles every caller, including a short charge release. With a rate of 0.5, a volley at
    // 10.0 allows the next one on the first frame later than 10.5.
    if (!(now > nextFire)) return;
    nextFire = now + fireRate;
    PlaySfx(mainFireSfx.get(), false);
    if (mainEmitters.empty()) return;
    // Levels outside the list use the nearest emitter: level 5 with three emitters gives index 2.
    // The empty list has to be ruled out first, because its upper bound would be -1.
    const int level = std::clamp(currentMainEmitterLevel, 0, static_cast<int>(mainEmitters.size()) - 1);
    PlayerEmitter* emitter = mainEmitters[static_cast<std::size_t>(level)].get();
    if (!emitter) return;
    engine::Random& random = engine::Random::global();
    for (const engine::Ref<engine::Transform>& point : emitter->spawnPoints) {
        // Both numbers are drawn before the point is checked, so an empty point uses up as many
        // draws as a filled one.
        const float dx = random.range(-mainFireDispersion, mainFireDispersion);
        const float a = random.range(-mainFireDispersionAngle, mainFireDispersionAngle);
        if (!point) continue;
        if (!shot) {
            engine::Log::warning("Arsenal: no main-fire shot template");
            return;
        }
        const engine::Vec3 position = point->position() + engine::Vec3(dx, 0.0f, 0.0f);
        // Multiplying on the right applies the random turn in the spawn point's own frame, so the
        // spread follows a tilted emitter.
        const engine::Quat rotation = point->rotation() * engine::angleAxis(a, engine::kVec3Up);
        world().instantiate(*shot, position, rotation);
    }
}

// Adds one step per call while fire is held. The level counts the bars that are completely filled,
// so 0 means the first bar is still filling and the bar count means a full charge. With 100 as
// full and a step of 0.5, 200 calls fill a bar and one more call raises the level.
void Arsenal::FillChargeBar() {
    chargingShot = true;
    const int bars = static_cast<int>(chargin_shot.size());
    if (bars == 0) return;
    const float full = static_cast<float>(maxChargeBarValue);
    engine::Slider* last = chargin_shot.back().chargeBar.get();
    // Tests the last bar before the general step below, so that a completed charge moves the level
    // to the bar count. ReleaseChargeBar then picks the last entry's bullet.
    if (currentChargeLevel == bars - 1 && last && last->value() == full) {
        if (engine::Image* fill = lastBarFill()) fill->color = PulseColor(fullBarSpriteColor, fullBarSpritePulseColor);
        currentChargeLevel = bars;
    }
    // Also keeps the index below within the list once every bar is full.
    if (currentChargeLevel >= bars) return;
    engine::Slider* bar = chargin_shot[static_cast<std::size_t>(std::max(currentChargeLevel, 0))].chargeBar.get();
    if (!bar) return;
    if (bar->value() < full) {
        bar->setValue(bar->value() + charging_unit);
    } else {
        // The level rises on the call after the one that filled the bar. A release in between
        // still counts as the lower level.
        ++currentChargeLevel;
        if (currentChargeLevel < bars)
            if (engine::Slider* next = chargin_shot[static_cast<std::size_t>(currentChargeLevel)].chargeBar.get())
                next->object().setActive(true);
    }
}

void Arsenal::ReleaseChargeBar() {
    if (!chargingShot) return;
    chargingShot = false;
    // The level is a count, so the bullet's index is one less: with three bars, level 1 fires
    // entry 0 and level 3 fires entry 2.
    const int level = currentChargeLevel;
    engine::Transform* point = firstMainSpawnPoint();
    if (level > 0) {
        const int index = std::min(level, static_cast<int>(chargin_shot.size())) - 1;
        if (point && index >= 0) clone(chargin_shot[static_cast<std::size_t>(index)].bullet.get(), *point);
    } else {
        engine::Slider* first = chargin_shot.empty() ? nullptr : chargin_shot.front().chargeBar.get();
        // Below one full bar, a first bar above 50 fires the mini shot and anything less becomes
        // an ordinary, throttled volley. The 50 is a plain bar value, not a percentage: with full
        // set to 200 it is a quarter of the bar.
        if (miniShot && first && first->value() > 50.0f) {
            if (point) clone(miniShot.get(), *point);
        } else {
            ShotWithMainFire();
        }
    }
    // Has to come last, because it zeroes the first bar whose value is read above.
    ResetChargeBar();
}

void Arsenal::SecondaryFire() {
    // The rate is energy per second, scaled by frame time. It refills before the weapon is looked
    // up, so it works with the button up and with no valid weapon selected.
    if (autoRefillEnergyRate > 0.0f && energyBar)
        energyBar->setValue(energyBar->value() + autoRefillEnergyRate * clock().deltaTime());
    SecondayFire* weapon = selectedWeapon();
    if (!weapon) return;
    const float now = gameTime();
    if (pressSecondaryFire && now > nextSecondaryFire) {
        // The comparison is strict: a cost of 10 is refused at exactly 10 energy. Without an
        // energy bar nothing fires at all.
        if (energyBar && weapon->energyCost < energy()) {
            nextSecondaryFire = now + weapon->fireRate;
            energyBar->setValue(energyBar->value() - weapon->energyCost);
            if (weapon->shotModel == SecondayFire::ShotModel::enableTheSame) {
                // Nothing is spawned for a kept weapon; raising its flag is the whole shot.
                if (ReusableWeapon* kept = weapon->reusableWeapon.get()) kept->readyTofire = true;
            } else if (PlayerEmitter* emitter = weapon->emitter.get()) {
                for (const engine::Ref<engine::Transform>& point : emitter->spawnPoints)
                    if (point) clone(weapon->bullet.get(), *point);
            }
            PlaySfx(weapon->sfx.get(), weapon->sfxLoop);
            // Leaves before the code below, which would lower the flag that was just raised.
            return;
        }
        StopSfx();
        // Started on each refused frame, but a pulse already running makes the new routine end at
        // once.
        startRoutine(PulseColorOnce(EnergyBarColor, insufficientEnergyToShotColor, EnergyBarColorTarget));
    } else {
        StopSfx();
    }
    // Any frame that did not shoot lowers the kept weapon's flag, whether the button is up, the
    // wait is still running or energy is short.
    if (weapon->shotModel == SecondayFire::ShotModel::enableTheSame)
        if (ReusableWeapon* kept = weapon->reusableWeapon.get()) kept->readyTofire = false;
}

void Arsenal::UpgradePrimaryFire() {
    // The size is cast before the subtraction, so an empty list gives -1 and no upgrade. Unsigned
    // arithmetic would wrap to a huge number.
    if (currentMainEmitterLevel < static_cast<int>(mainEmitters.size()) - 1) ++currentMainEmitterLevel;
}

void Arsenal::ChangeSecondaryWeapon(int new_weapon) {
    // Choosing the current weapon again changes nothing, so it does not restart the wait set
    // below.
    if (new_weapon == secondaryWeaponSelected) return;
    if (new_weapon < 0 || new_weapon >= static_cast<int>(secondaryWeapons.size())) {
        engine::Log::warning("Arsenal: secondary weapon " + std::to_string(new_weapon) +
                             " does not exist; keeping " + std::to_string(secondaryWeaponSelected));
        return;
    }
    // The old weapon must be switched off here, because SecondaryFire lowers the flag of the
    // selected weapon only.
    if (SecondayFire* previous = selectedWeapon(); previous && previous->shotModel == SecondayFire::ShotModel::enableTheSame)
        if (ReusableWeapon* kept = previous->reusableWeapon.get()) kept->readyTofire = false;
    secondaryWeaponSelected = new_weapon;
    // Replaces whatever wait the old weapon had left, longer or shorter. A change at 12.0 allows a
    // shot after 12.25.
    nextSecondaryFire = gameTime() + 0.25f;
    showSelectedIcon();
}

void Arsenal::PressFire(bool buttondown) {
    // In the mode that fires without a press, the stored flag is left as it was.
    if (fireButtonDown != FireButtonDown::fireForever) pressFire = buttondown;
}

void Arsenal::PressSecondaryFire(bool buttondown) { pressSecondaryFire = buttondown; }

void Arsenal::PlaySfx(engine::AudioClip* clip, bool loop) {
    engine::AudioSource* source = myAudioSource.get();
    if (!clip || !source) return;
    // A one-shot never touches the loop flag, so a looping sound can still be stopped.
    if (source->clip.get() == clip && source->isPlaying()) return;
    if (!loop) {
        const SceneManager* manager = SceneManager::sceneManager;
        source->playOneShot(clip, manager ? manager->audioEffectsVolume : 1.0f);
        return;
    }
    // The loop flag is what StopSfx looks for. The clip is stored as well, so that the check above
    // recognises a running loop and does not restart it with every shot.
    source->loop = true;
    source->clip = clip;
    source->play();
}

void Arsenal::StopSfx() {
    engine::AudioSource* source = myAudioSource.get();
    // SecondaryFire calls this on idle frames too, so it must do nothing unless a loop was
    // started.
    if (!source || !source->loop) return;
    source->stop();
    source->clip = nullptr;
    source->loop = false;
}

engine::Color Arsenal::PulseColor(engine::Color startColor, engine::Color endColor) {
    const float p = pulseTime;
    pulseTime = p + 2.5f * clock().deltaTime();
    if (pulseTime > 1.0f) pulseTime = 0.0f;
    return engine::lerp(startColor, endColor, std::clamp(p, 0.0f, 1.0f));
}

engine::Routine Arsenal::PulseColorOnce(engine::Color startColor, engine::Color endColor,
                                        engine::Ref<engine::Image> target) {
    (void)startColor;
    (void)endColor;
    if (pulseOnce) co_return;
    // Set before the first wait, so a routine started on a later frame finds it and leaves.
    pulseOnce = true;
    while (pulseTime < 1.0f) {
        const engine::Color color = PulseColor(EnergyBarColor, insufficientEnergyToShotColor);
        // The image is looked up again after each wait, since it may have gone in the meantime.
        if (engine::Image* image = target.get()) image->color = color;
        // Past 1 the phase wraps to 0 and the loop would go round again, so it leaves just before.
        // At 60 frames a second a step is about 0.04, small enough to land between 0.9 and 1.
        if (pulseTime > 0.9f) break;
        co_await engine::endOfFrame();
    }
    // However the pulse ends, the bar gets its colour back and a later warning can run.
    if (engine::Image* image = target.get()) image->color = EnergyBarColor;
    pulseOnce = false;
}

} // namespace shmup
