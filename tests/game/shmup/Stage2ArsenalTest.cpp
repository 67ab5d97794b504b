/*
 * Drives the player's arsenal frame by frame and checks what it shoots, charges, pays for and
 * plays. The fixture builds a ship with emitters, sliders, sounds and a force field; a test then
 * calls Player once, runs a first frame so the arsenal can start, presses or releases fire, and
 * reads object counts, slider values and weapon flags. Main fire and secondary fire each wait on a
 * clock time of their own, while charging and colour pulses advance frame by frame. Most expected
 * numbers follow from the frame length of 1/64 s, so changing the step or the values in Player
 * shifts them.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/shmup/script/player/Arsenal.h"
#include "game/shmup/script/player/ForceField.h"
#include "game/shmup/script/player/Melee.h"
#include "game/shmup/script/player/PlayerController.h"
#include "game/shmup/script/player/PlayerEmitter.h"
#include "tests/game/shmup/Stage2Scene.h"

using engine::Vec3;
using shmup::Arsenal;
using Mode = shmup::Arsenal::FireButtonDown;
using Model = shmup::Arsenal::SecondayFire::ShotModel;

namespace {

// 1/64 has an exact binary form, so adding up frames gives exact times: 16 frames are 0.25 s
// without rounding. The checks that land right on a border depend on this.
constexpr float kFrameTime = 1.0f / 64.0f;

class Stage2ArsenalTest : public stage2::Stage2Scene {
protected:
    void SetUp() override {
        Stage().audioEffectsVolume = 0.8f;
        engine::Object& iconObj = world().createObject("WeaponIcon");
        icon = &iconObj.addComponent<engine::Image>();
        Stage().secondatyWeaponIcon = icon;
        // This switch is static and outlives a test. One test turns it off, so it is set again
        // before each test.
        shmup::PlayerController::inputOn = true;
    }

    // The arsenal and the weapon entries get raw pointers to these clips, so the caller has to
    // keep the returned pointer; Player stores its clips in the fixture for that.
    std::unique_ptr<engine::AudioClip> Clip(const std::string& name, float length) {
        auto clip = std::make_unique<engine::AudioClip>();
        clip->setName(name);
        clip->length = length;
        return clip;
    }

    // A slider built as the game screen builds them: background, then fill area -> fill image.
    engine::Slider& Bar(const std::string& name, engine::Object* parent) {
        engine::Object& obj = world().createObject(name, parent);
        // The order of the children counts: EnergyFill finds the image as the first child of the
        // second child, so the background must be made before the fill area.
        world().createObject(name + "Background", &obj);
        engine::Object& area = world().createObject(name + "FillArea", &obj);
        engine::Object& fill = world().createObject(name + "Fill", &area);
        auto& image = fill.addComponent<engine::Image>();
        // A colour unlike the white and red used for pulses, so a test can tell whether the bar
        // got its own colour back.
        image.color = engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
        auto& slider = obj.addComponent<engine::Slider>();
        slider.fill = &image;
        return slider;
    }

    shmup::PlayerEmitter& Emitter(const std::string& name, int points, engine::Object* parent) {
        engine::Object& obj = world().createObject(name, parent);
        auto& emitter = obj.addComponent<shmup::PlayerEmitter>();
        for (int i = 0; i < points; ++i) {
            engine::Object& point = world().createObject(name + "_p" + std::to_string(i), &obj);
            // Points lie at x = 0, 1, 2 and z = 1. The whole-number spacing lets a test find the
            // point a bullet came from by rounding its x.
            point.transform().setPosition(Vec3(static_cast<float>(i), 0, 1));
            emitter.spawnPoints.emplace_back(&point.transform());
        }
        return emitter;
    }

    // The player ship with an arsenal as the sample stage sets it up (not yet started).
    Arsenal& Player(Mode mode) {
        player = &world().createObject("PlayerShip");
        player->setTag("PlayerShip");
        source = &player->addComponent<engine::AudioSource>();
        // The templates are bare objects, so shots stay where they are put and do not vanish.
        // Counts therefore add up over a test, and positions can be read long after the shot.
        shotTpl = &world().createTemplate("Shot");
        miniTpl = &world().createTemplate("MiniShot");
        charge1Tpl = &world().createTemplate("Charge1");
        charge2Tpl = &world().createTemplate("Charge2");
        missileTpl = &world().createTemplate("Missile");
        fireSfx = Clip("fire", 0.2f);
        laserSfx = Clip("laser", 1.0f);
        missileSfx = Clip("missile", 0.3f);

        engine::Object& ui = world().createObject("GameScreen");
        chargeBars = &world().createObject("ChargeBars", &ui);
        engine::Slider& bar1 = Bar("Charge1Bar", chargeBars);
        engine::Slider& bar2 = Bar("Charge2Bar", chargeBars);
        energy = &Bar("Energy", &ui);

        // Kept weapons: a force field and a spear.
        engine::Object& fieldObj = world().createObject("ForceField", player);
        fieldObj.setTag("ForceField");
        // The field switches the collider and the renderer of its own object on and off, so both
        // are there before the field is added.
        fieldObj.addComponent<engine::SphereCollider>().isTrigger = true;
        fieldObj.addComponent<engine::MeshRenderer>();
        field = &fieldObj.addComponent<shmup::ForceField>();
        field->harm = shmup::Weapon::Harm::enemy;
        field->damage = 2.0f;

        Arsenal& a = player->addComponent<Arsenal>();
        arsenal = &a;
        a.fireButtonDown = mode;
        a.shot = shotTpl;
        a.mainFireSfx = fireSfx.get();
        a.fireRate = 0.5f;
        a.mainFireDispersion = 0.2f;
        a.mainFireDispersionAngle = 5.0f;
        // Level 0 has one spawn point, level 1 two and level 2 three, so the size of a volley
        // tells which level fired it.
        for (int level = 0; level < 3; ++level)
            a.mainEmitters.emplace_back(&Emitter("Level" + std::to_string(level), level + 1, player));
        a.fullBarSpritePulseColor = engine::Color(1, 1, 1, 1);
        a.miniShot = miniTpl;
        // The order is the charge order: the second bar starts to fill after the first is full,
        // and each entry's shot belongs to its own bar.
        a.chargin_shot = {{&bar1, charge1Tpl}, {&bar2, charge2Tpl}};
        a.energyBar = energy;
        a.maxEnergyChargersForSecondayWeapon = 100.0f;
        a.startEnergy = 50.0f;
        // Without refill the energy changes through payments alone, so the tests can check it to
        // the decimal. The refill test turns it on for itself.
        a.autoRefillEnergyRate = 0.0f;
        a.insufficientEnergyToShotColor = engine::Color(1, 0, 0, 1);

        Arsenal::SecondayFire missile;
        missile.name = "missile";
        missile.sfx = missileSfx.get();
        missile.energyCost = 10.0f;
        missile.fireRate = 0.5f;
        // Each paid shot makes new missiles, one for each of the emitter's two points, while the
        // cost of 10 is paid once for the pair.
        missile.shotModel = Model::shotOneNewEachTime;
        missile.emitter = &Emitter("MissileEmitter", 2, player);
        missile.bullet = missileTpl;
        missile.icon = &missileIcon;
        Arsenal::SecondayFire shield;
        shield.name = "forcefield";
        shield.sfx = laserSfx.get();
        shield.sfxLoop = true;
        shield.energyCost = 0.4f;
        // An interval of 0 means the shield is paid for in every frame it is held. At 0.4 a frame,
        // the starting energy of 50 lasts 125 frames.
        shield.fireRate = 0.0f;
        shield.shotModel = Model::enableTheSame;
        shield.reusableWeapon = field;
        shield.icon = &shieldIcon;
        // Tests select by position: 0 is the missile, 1 the shield, and the melee test appends its
        // weapon as 2.
        a.secondaryWeapons = {missile, shield};
        return a;
    }
    // The player in `mode`, started with the shield selected (secondary weapon 1), holding
    // its fire since the last frame with no delay left.
    Arsenal& HoldingTheShield(Mode mode) {
        Arsenal& a = Player(mode);
        a.secondaryWeaponSelected = 1;
        frame();
        // This is a point on the clock, not a remaining time, so 0 lies in the past and the next
        // frame may fire.
        a.nextSecondaryFire = 0.0f;
        a.PressSecondaryFire(true);
        frame();
        return a;
    }

    // Counts only what is live in the scene: templates, objects about to be destroyed and objects
    // switched off, be it by themselves or through a parent, are left out.
    int Count(const std::string& name) {
        int n = 0;
        for (engine::Object* obj : world().objects())
            if (obj->name() == name && !obj->isTemplate() && !obj->isDestroyPending() && obj->activeInHierarchy()) ++n;
        return n;
    }

    engine::Image& EnergyFill() { return *energy->object().child(1)->child(0)->getComponent<engine::Image>(); }

    // The world owns the objects and components behind these plain pointers, and they stay null
    // until SetUp or Player fills them in.
    engine::Image* icon = nullptr;
    engine::Object* player = nullptr;
    engine::AudioSource* source = nullptr;
    engine::Object* shotTpl = nullptr;
    engine::Object* miniTpl = nullptr;
    engine::Object* charge1Tpl = nullptr;
    engine::Object* charge2Tpl = nullptr;
    engine::Object* missileTpl = nullptr;
    engine::Object* chargeBars = nullptr;
    engine::Slider* energy = nullptr;
    shmup::ForceField* field = nullptr;
    Arsenal* arsenal = nullptr;
    std::unique_ptr<engine::AudioClip> fireSfx, laserSfx, missileSfx;
    // Plain assets without a picture; the tests compare their addresses to see which weapon's icon
    // is shown.
    engine::Asset missileIcon, shieldIcon;
};

TEST_F(Stage2ArsenalTest, StartUpSetsBarsEnergyAndIcon) {
    Arsenal& a = Player(Mode::autofire);
    frame();
    EXPECT_FALSE(chargeBars->activeSelf()); // not a charge mode
    EXPECT_FLOAT_EQ(energy->minValue(), 0.0f);
    EXPECT_FLOAT_EQ(energy->maxValue(), 100.0f);
    EXPECT_FLOAT_EQ(energy->value(), 50.0f);
    EXPECT_EQ(a.EnergyBarColorTarget.get(), &EnergyFill());
    EXPECT_EQ(a.EnergyBarColor, EnergyFill().color);
    EXPECT_EQ(a.myAudioSource.get(), source);
    EXPECT_EQ(icon->picture.get(), &missileIcon);
    // The start menu switches to charge shots and starts the GUI again.
    a.fireButtonDown = Mode::chargeShot;
    // A wrong value on purpose, so the check for 50 below proves that StartGUI fills the bar to
    // the start energy again.
    energy->setValue(5.0f);
    a.StartGUI();
    EXPECT_TRUE(chargeBars->activeSelf());
    EXPECT_TRUE(a.chargin_shot[0].chargeBar->object().activeSelf());
    // The second bar stays hidden until the first is full, but its range is already set.
    EXPECT_FALSE(a.chargin_shot[1].chargeBar->object().activeSelf());
    EXPECT_FLOAT_EQ(a.chargin_shot[1].chargeBar->maxValue(), 100.0f);
    EXPECT_FLOAT_EQ(energy->value(), 50.0f);
}

TEST_F(Stage2ArsenalTest, EachMainFireLevelShootsFromItsSpawnPoints) {
    Arsenal& a = Player(Mode::autofire);
    frame();
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        a.currentMainEmitterLevel = level;
        // Lifts the wait left by the volley before, as no frames pass between the levels.
        a.nextFire = 0.0f;
        // Shots of earlier levels are still in the scene, so the difference is what this volley
        // added: 1, 2, then 3.
        const int before = Count("Shot");
        a.ShotWithMainFire();
        EXPECT_EQ(Count("Shot") - before, level + 1);
    }
    // Bullets land within the dispersion of their spawn point, turned at most 5 degrees.
    for (engine::Object* obj : world().objects()) {
        if (obj->name() != "Shot" || obj->isTemplate()) continue;
        const Vec3 p = obj->transform().position();
        // The dispersion of 0.2 is less than half the spacing of 1, so rounding always gives the
        // right spawn point. A shot at x = 1.15 belongs to point 1 and is 0.15 away from it.
        const float nearest = std::round(p.x);
        EXPECT_LE(std::abs(p.x - nearest), 0.2f + 1e-5f);
        // The dispersion moves a shot sideways but not along the flight direction, so z is exactly
        // that of the point.
        EXPECT_FLOAT_EQ(p.z, 1.0f);
        EXPECT_LE(engine::angle(obj->transform().rotation(), engine::kQuatIdentity), 5.0f + 0.2f);
    }
    a.UpgradePrimaryFire();
    EXPECT_EQ(a.currentMainEmitterLevel, 2); // already the last level
    a.currentMainEmitterLevel = 0;
    a.UpgradePrimaryFire();
    EXPECT_EQ(a.currentMainEmitterLevel, 1);
}

TEST_F(Stage2ArsenalTest, VolleysWaitStrictlyForTheFireIntervalAndStopWhilePaused) {
    Arsenal& a = Player(Mode::autofire);
    // Changed before the first frame, so the whole test runs with an interval of exactly 16
    // frames.
    a.fireRate = 0.25f;
    frame();
    a.PressFire(true);
    frame();
    EXPECT_EQ(Count("Shot"), 1);
    // 0.25 s is 16 frames: the 16th frame lands exactly on nextFire and does not shoot.
    frames(15);
    EXPECT_EQ(Count("Shot"), 1);
    frame();
    EXPECT_EQ(Count("Shot"), 1);
    frame();
    // The wait is over only when the clock is past nextFire, not equal to it, so volleys come 17
    // frames apart here and not 16.
    EXPECT_EQ(Count("Shot"), 2);
    // Fire is still pressed. With time standing still the clock does not get past nextFire, and no
    // number of frames brings another volley.
    world().clock().setTimeScale(0.0f);
    frames(64);
    EXPECT_EQ(Count("Shot"), 2);
    world().clock().setTimeScale(1.0f);
    a.PressFire(false);
    // 64 frames would be enough for several volleys if the release had not been noticed.
    frames(64);
    EXPECT_EQ(Count("Shot"), 2);
}

TEST_F(Stage2ArsenalTest, FireForeverShootsWithoutAPressUnlessSecondaryOrInputOff) {
    Arsenal& a = Player(Mode::fireForever);
    a.PressFire(true);
    EXPECT_FALSE(a.pressFire); // presses do not apply in this mode
    frame();
    EXPECT_EQ(Count("Shot"), 1);
    // With the wait lifted, the secondary press is the one thing left to hold back main fire. The
    // same holds for the input switch further down, so the first free frame shoots at once.
    a.nextFire = 0.0f;
    a.pressSecondaryFire = true;
    frame();
    EXPECT_EQ(Count("Shot"), 1);
    a.pressSecondaryFire = false;
    shmup::PlayerController::inputOn = false;
    frame();
    EXPECT_EQ(Count("Shot"), 1);
    shmup::PlayerController::inputOn = true;
    frame();
    EXPECT_EQ(Count("Shot"), 2);
}

TEST_F(Stage2ArsenalTest, ChargeFillsBarAfterBarAndCompletes) {
    Arsenal& a = Player(Mode::chargeShot);
    frame();
    engine::Slider& bar1 = *a.chargin_shot[0].chargeBar;
    engine::Slider& bar2 = *a.chargin_shot[1].chargeBar;
    a.PressFire(true);
    // Each frame adds 0.5, so 200 frames fill the bar to 100. The level goes up one frame later,
    // when a full bar is found, which is why every step here is 200 frames plus 1.
    frames(200);
    EXPECT_FLOAT_EQ(bar1.value(), 100.0f);
    EXPECT_EQ(a.currentChargeLevel, 0);
    EXPECT_FALSE(bar2.object().activeSelf());
    frame();
    EXPECT_EQ(a.currentChargeLevel, 1);
    EXPECT_TRUE(bar2.object().activeSelf());
    frames(200);
    EXPECT_FLOAT_EQ(bar2.value(), 100.0f);
    EXPECT_EQ(a.currentChargeLevel, 1);
    frame();
    EXPECT_EQ(a.currentChargeLevel, 2);
    // Full: the last bar's fill took a tint from the pulse clock, which moved on.
    ASSERT_TRUE(a.fullBarSprite);
    EXPECT_EQ(a.fullBarSprite.get(), a.chargin_shot[1].chargeBar->fill.get());
    EXPECT_GT(a.pulseTime, 0.0f);
    frames(10);
    // Holding on after the last bar must not raise the level further, as there is no third entry
    // to shoot. Nothing has been fired so far: in this mode the release shoots.
    EXPECT_EQ(a.currentChargeLevel, 2);
    EXPECT_EQ(Count("Shot"), 0);
    // Releasing shoots the second level's shot from the first point of level 0.
    a.currentMainEmitterLevel = 2;
    a.PressFire(false);
    frame();
    EXPECT_EQ(Count("Charge2"), 1);
    EXPECT_EQ(Count("Shot"), 0);
    EXPECT_EQ(a.currentChargeLevel, 0);
    EXPECT_FALSE(a.chargingShot);
    EXPECT_FLOAT_EQ(bar1.value(), 0.0f);
    EXPECT_FALSE(bar2.object().activeSelf());
    // The pulse has tinted the fill, so its colour has to be put back when the charge ends.
    EXPECT_EQ(a.fullBarSprite->color, a.fullBarSpriteColor);
    for (engine::Object* obj : world().objects()) {
        if (obj->name() == "Charge2" && !obj->isTemplate()) {
            // The position matches exactly, so a charge shot gets none of the dispersion of a
            // normal volley.
            EXPECT_EQ(obj->transform().position(), a.mainEmitters[0]->spawnPoints[0]->position());
        }
    }
}

// How long fire is held and what the release must give. None of the cases fills the second bar, so
// Charge2 is left to the test above.
struct ReleaseCase {
    const char* label;
    int frames; // frames held (0.5 charge each)
    bool withMini;
    int shots, minis, charge1;
};

// The fixture already derives from a gtest test class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second test base.
class Stage2ChargeRelease : public Stage2ArsenalTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Stage2ChargeRelease, ReleaseGivesTheShotOfTheChargeReached) {
    const ReleaseCase& c = GetParam();
    Arsenal& a = Player(Mode::chargeShot);
    // Without a mini shot a half-charged release has to fall back to the normal volley rather than
    // shoot a null template.
    if (!c.withMini) a.miniShot = nullptr;
    frame();
    a.PressFire(true);
    frames(c.frames);
    // Released before the next frame, so exactly `frames` frames have charged. The shot itself
    // comes in the frame after.
    a.PressFire(false);
    frame();
    EXPECT_EQ(Count("Shot"), c.shots);
    EXPECT_EQ(Count("MiniShot"), c.minis);
    EXPECT_EQ(Count("Charge1"), c.charge1);
    EXPECT_EQ(a.currentChargeLevel, 0);
}

// The values sit on both sides of the borders. 100 frames give 50, which is not above half, so a
// volley; 101 give 50.5, a mini shot; 150 give 75. At 200 the bar is full, but level 1 is reached
// on frame 201. The labels become test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Levels, Stage2ChargeRelease,
                         ::testing::Values(ReleaseCase{"bar_at_50_volley", 100, true, 1, 0, 0},
                                           ReleaseCase{"bar_above_50_mini", 101, true, 0, 1, 0},
                                           ReleaseCase{"above_50_without_mini_volley", 150, false, 1, 0, 0},
                                           ReleaseCase{"first_bar_full", 201, true, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Stage2ArsenalTest, PlayerHitResetsTheCharge) {
    Arsenal& a = Player(Mode::chargeShot);
    frame();
    a.PressFire(true);
    // 200 frames fill the first bar, frame 201 raises the level and the rest go into the second
    // bar, so the reset has both bars to clear.
    frames(250);
    ASSERT_EQ(a.currentChargeLevel, 1);
    a.ResetChargeBar();
    // The reset works at once, without a frame, and although fire was never released.
    EXPECT_EQ(a.currentChargeLevel, 0);
    EXPECT_FALSE(a.chargingShot);
    EXPECT_FLOAT_EQ(a.chargin_shot[0].chargeBar->value(), 0.0f);
    EXPECT_FALSE(a.chargin_shot[1].chargeBar->object().activeSelf());
}

TEST_F(Stage2ArsenalTest, SecondaryShotPaysOnlyWhenTheEnergyCoversIt) {
    Arsenal& a = Player(Mode::autofire);
    frame();
    energy->setValue(10.0f); // exactly the missile's cost: not enough
    a.PressSecondaryFire(true);
    frame();
    EXPECT_EQ(Count("Missile"), 0);
    EXPECT_FLOAT_EQ(energy->value(), 10.0f);
    // A refused shot starts the warning pulse on the energy bar. It sets no new wait, since the
    // very next frame shoots once the energy is there.
    EXPECT_TRUE(a.pulseOnce);
    energy->setValue(25.0f);
    frame();
    EXPECT_EQ(Count("Missile"), 2); // one per spawn point
    EXPECT_FLOAT_EQ(energy->value(), 15.0f);
    EXPECT_EQ(source->oneShotCount(), 1u);
    // The interval of 0.5 s is 32 frames: 31 stay within it, and two more are past it. The second
    // pair then costs another 10 and leaves 5.
    frames(31); // within the 0.5 s interval
    EXPECT_EQ(Count("Missile"), 2);
    frames(2);
    EXPECT_EQ(Count("Missile"), 4);
    EXPECT_FLOAT_EQ(energy->value(), 5.0f);
    // The warning pulse ran out and gave the bar its colour back.
    EXPECT_FALSE(a.pulseOnce);
    // The restored colour has to match exactly, not just come near it.
    EXPECT_EQ(EnergyFill().color, a.EnergyBarColor);
}

TEST_F(Stage2ArsenalTest, KeptWeaponIsReadyExactlyInPaidFrames) {
    Arsenal& a = Player(Mode::autofire);
    // Set before the first frame, so the arsenal starts with the shield as its weapon.
    a.secondaryWeaponSelected = 1;
    frame();
    ASSERT_NE(field->myCollider.get(), nullptr);
    // The field switches itself off when it starts; it must not do harm before the first paid
    // frame.
    EXPECT_FALSE(field->myCollider->enabled());
    a.nextSecondaryFire = 0.0f;
    a.PressSecondaryFire(true);
    frame();
    EXPECT_TRUE(field->readyTofire);
    // With the frame above this makes ten paid frames: 50 - 10 x 0.4 = 46.
    frames(9);
    EXPECT_TRUE(field->readyTofire);
    EXPECT_TRUE(field->myCollider->enabled());
    EXPECT_TRUE(field->myRenderer->enabled());
    EXPECT_NEAR(energy->value(), 50.0f - 10 * 0.4f, 1e-3f);
    a.PressSecondaryFire(false);
    frames(2);
    EXPECT_FALSE(field->readyTofire);
    EXPECT_FALSE(field->myCollider->enabled());
    EXPECT_FALSE(field->myRenderer->enabled());
    // Out of energy: not ready, and the shield stays off.
    energy->setValue(0.3f);
    // 0.3 does not cover the 0.4 for one frame, so pressing has no effect on the shield.
    a.PressSecondaryFire(true);
    frames(2);
    EXPECT_FALSE(field->readyTofire);
}

TEST_F(Stage2ArsenalTest, LoopingSoundPlaysOnceAcrossPaidFramesAndSurvivesOneShots) {
    // In fireForever mode main fire starts again as soon as secondary fire is let go, which brings
    // a one-shot and the end of the loop into the same frame.
    Arsenal& a = HoldingTheShield(Mode::fireForever);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip.get(), laserSfx.get());
    const float t = source->time();
    frames(3);
    // The loop is asked for in every paid frame. Starting it anew each time would keep the play
    // time near 0, and all one would hear is its beginning.
    EXPECT_GT(source->time(), t); // not restarted
    // Released: main fire sounds a one-shot in the same frame; the loop still stops.
    a.PressSecondaryFire(false);
    frame();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->loop);
    // The clip is taken out as well as stopped, so the next press has to put it in again.
    EXPECT_EQ(source->clip.get(), nullptr);
    // And it comes back on the next press.
    a.PressSecondaryFire(true);
    frame();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip.get(), laserSfx.get());
    // A one-shot while the loop plays does not clear the loop flag.
    a.PlaySfx(fireSfx.get(), false);
    EXPECT_TRUE(source->loop);
}

TEST_F(Stage2ArsenalTest, ChangingSecondaryWeapon) {
    Arsenal& a = HoldingTheShield(Mode::autofire);
    ASSERT_TRUE(field->readyTofire);
    // The same weapon: nothing changes, not even the delay.
    a.ChangeSecondaryWeapon(1);
    // The shield's interval is 0, so the last paid frame left the wait at the present time. A real
    // change would have added 0.25 s.
    EXPECT_FLOAT_EQ(a.nextSecondaryFire, world().clock().time());
    a.ChangeSecondaryWeapon(0);
    // The kept weapon is switched off within the call. If it waited for a later frame, the shield
    // would go on working while the missile is already selected.
    EXPECT_FALSE(field->readyTofire);
    EXPECT_EQ(a.secondaryWeaponSelected, 0);
    EXPECT_FLOAT_EQ(a.nextSecondaryFire, world().clock().time() + 0.25f);
    EXPECT_EQ(icon->picture.get(), &missileIcon);
    // The new wait of 0.25 s is 16 frames. Fire is still held from the helper, so the missiles
    // come without another press, after 15 frames of nothing and two more.
    frames(15);
    EXPECT_EQ(Count("Missile"), 0);
    frames(2);
    EXPECT_EQ(Count("Missile"), 2);
    // An index the stage does not have keeps the current weapon.
    a.ChangeSecondaryWeapon(3);
    // The stage has weapons 0 and 1 here. An index past the end is reported in the log and must
    // not reach the list.
    EXPECT_EQ(a.secondaryWeaponSelected, 0);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "secondary weapon 3"));
}

TEST_F(Stage2ArsenalTest, WarningPulseRunsOneAtATimeAndNeverLocks) {
    Arsenal& a = Player(Mode::autofire);
    frame();
    a.startRoutine(a.PulseColorOnce({}, {}, a.EnergyBarColorTarget));
    // Already true without a frame: a routine runs up to its first wait as soon as it is started.
    EXPECT_TRUE(a.pulseOnce);
    frame();
    const float clock = a.pulseTime;
    a.startRoutine(a.PulseColorOnce({}, {}, a.EnergyBarColorTarget)); // ignored
    // The second start must not touch the clock. Two routines stepping it would double the speed
    // of the pulse and could leave the bar tinted.
    EXPECT_FLOAT_EQ(a.pulseTime, clock);
    EXPECT_NE(EnergyFill().color, a.EnergyBarColor);
    // The pulse clock gains 2.5 per second, so it runs from 0 to 1 in 0.4 s and the pulse is over
    // within this time.
    seconds(0.5);
    EXPECT_FALSE(a.pulseOnce);
    EXPECT_EQ(EnergyFill().color, a.EnergyBarColor);
    // A pulse clock left exactly at 1 does not lock later warnings out.
    a.pulseTime = 1.0f;
    a.startRoutine(a.PulseColorOnce({}, {}, a.EnergyBarColorTarget));
    // A start at 1 ends right away and clears the flag. If the flag stayed up, every later warning
    // would be ignored as if a pulse were still running; the start from 0 below shows that they
    // work.
    EXPECT_FALSE(a.pulseOnce);
    a.pulseTime = 0.0f;
    a.startRoutine(a.PulseColorOnce({}, {}, a.EnergyBarColorTarget));
    EXPECT_TRUE(a.pulseOnce);
}

TEST_F(Stage2ArsenalTest, PulseColorStepsTheSharedClock) {
    Arsenal& a = Player(Mode::autofire);
    frame();
    a.pulseTime = 0.5f;
    const engine::Color c = a.PulseColor(engine::Color(0, 0, 0, 0), engine::Color(1, 1, 1, 1));
    // The colour is taken from the clock before it is stepped: at 0.5 it lies halfway between the
    // two colours, and then the clock moves on to 0.5390625.
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(a.pulseTime, 0.5f + 2.5f * kFrameTime);
    // One step adds about 0.039, which takes 0.99 past 1, and the clock goes back to exactly 0
    // without carrying the rest over.
    a.pulseTime = 0.99f;
    a.PulseColor(engine::Color(0), engine::Color(1));
    EXPECT_FLOAT_EQ(a.pulseTime, 0.0f);
}

TEST_F(Stage2ArsenalTest, EnergyRefillsAndStaysInRange) {
    Arsenal& a = Player(Mode::autofire);
    a.autoRefillEnergyRate = 5.0f;
    frame();
    const float start = energy->value();
    seconds(1.0);
    EXPECT_NEAR(energy->value() - start, 5.0f, 0.1f);
    // Starting from about 55, 20 s at 5 per second would reach 155, so the bar has to stop at its
    // maximum of 100.
    seconds(20.0);
    EXPECT_FLOAT_EQ(energy->value(), 100.0f);
}

TEST_F(Stage2ArsenalTest, MeleeSwingsOncePerPaidShot) {
    Arsenal& a = Player(Mode::autofire);
    auto swing = std::make_unique<engine::AnimationClip>();
    swing->setName("swing");
    swing->length = 0.4f;
    std::vector<engine::Object*> bladeObjs;
    for (int i = 0; i < 2; ++i) {
        engine::Object& blade = world().createObject("Blade" + std::to_string(i), player);
        auto& w = blade.addComponent<shmup::Weapon>();
        // The blades are used again for every swing, so hitting something must not destroy them.
        w.destroyMeAtContact = false;
        bladeObjs.push_back(&blade);
    }
    shmup::Melee* melee = nullptr;
    {
        // Fields set before the melee is created, as a scene file would.
        world().beginBatch();
        engine::Object& holder = world().createObject("SpearWeapon", player);
        auto& anim2 = holder.addComponent<engine::Animation>();
        // The swing must not play by itself at the start; a paid shot sets it off.
        anim2.playAutomatically = false;
        anim2.clip = swing.get();
        melee = &holder.addComponent<shmup::Melee>();
        melee->damage = 20.0f;
        melee->harm = shmup::Weapon::Harm::enemy;
        for (engine::Object* b : bladeObjs) melee->blades.emplace_back(b->getComponent<shmup::Weapon>());
        world().endBatch();
    }
    // Read from the clip when the melee starts. The fire rate of 0.5 s is longer than the swing,
    // so a swing is over before the next one can be paid.
    EXPECT_FLOAT_EQ(melee->anim_duration, 0.4f);
    EXPECT_FLOAT_EQ(melee->fireRate, 0.5f);
    EXPECT_FALSE(melee->destroyMeAtContact);
    for (engine::Object* b : bladeObjs) {
        EXPECT_FALSE(b->activeSelf());
        // The melee hands its damage to the blades, which are the parts that touch an enemy.
        EXPECT_FLOAT_EQ(b->getComponent<shmup::Weapon>()->damage, 20.0f);
    }
    Arsenal::SecondayFire spear;
    spear.energyCost = 15.0f;
    spear.shotModel = Model::enableTheSame;
    spear.reusableWeapon = melee;
    // The list holds a copy, so the fire rate filled in later has to be read from the list and not
    // from `spear`.
    a.secondaryWeapons.push_back(spear);
    a.secondaryWeaponSelected = 2;
    frame();
    EXPECT_FLOAT_EQ(a.secondaryWeapons[2].fireRate, 0.5f); // taken from the kept weapon
    a.nextSecondaryFire = 0.0f;
    a.PressSecondaryFire(true);
    frame();
    EXPECT_TRUE(melee->animantionOngoing);
    EXPECT_TRUE(bladeObjs[0]->activeSelf());
    EXPECT_FLOAT_EQ(energy->value(), 35.0f);
    seconds(0.4);
    // Fire is still held, yet the blades go away when the clip's 0.4 s are over and return only
    // with the next paid swing.
    EXPECT_FALSE(melee->animantionOngoing);
    EXPECT_FALSE(bladeObjs[1]->activeSelf());
    seconds(0.2);
    // 50 - 15 - 15 = 20 at about 0.6 s. A weapon paid for in every frame like the shield would
    // have drained the bar in the first few frames.
    EXPECT_FLOAT_EQ(energy->value(), 20.0f); // the second swing was paid 0.5 s after the first
}

} // namespace
