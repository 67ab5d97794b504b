/*
 * Drives live weapons frame by frame in a simulated scene, where a frame lasts 1/64 s, and checks
 * what they fire, when, and with which values. The fixture builds a bullet template and, for each
 * gun, a weapon template that is configured first and then copied into the scene. A gun has to be
 * armed with WeaponEnable and sit through a cooldown before Shoot or automatic fire lets the first
 * burst out. Later tests install timed plug-ins that change the weapon's numbers, and check the
 * limits, the reversal and the expiry of those changes. Many expectations are exact frame counts,
 * so a change to the frame length or to the order of the weapon's loops shows up here.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "game/Scripts/GameCore/ShootObject.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/SpaceShipAI.h"
#include "tests/game/UnitsCore/UnitTestScene.h"

using engine::LayerMask;
using engine::Vec3;
using unittest::kEnemyLayer;

namespace {

// 0.1 s between the shots of a burst: 6.4 frames, so the 7th frame.
constexpr int kBurstGap = 7;

// The type decides which value counts: Damage and NumPerShoot read intValue, the other known types
// floValue. Records are shared pointers because one record may be listed by several guns, or twice
// by one, and its remaining time is then used up jointly.
std::shared_ptr<WeaponPlugin> Plugin(WeaponPluginType type, float timeUp, int intValue = 0, float floValue = 0.0f) {
    auto p = std::make_shared<WeaponPlugin>();
    p->pluginOverride = type;
    p->timeUp = timeUp;
    p->intValue = intValue;
    p->floValue = floValue;
    return p;
}

class WeaponTest : public unittest::UnitScene {
protected:
    // The bullet, its hit effect and the sound exist before any gun does, because Gun() puts the
    // bullet and the sound into each weapon template it makes.
    WeaponTest() {
        engine::Object& t = world().createTemplate("Bullet");
        bullet = &t.addComponent<ShootObject>();
        bullet->bulletType = ShootObjectType::Straight;
        spark = &EffectTemplate("Spark");
        bullet->hitEffect = spark;
        bang = Clip("bang", 0.05f);
    }

    // A weapon template set up by `setup` (after the defaults below), and one live copy.
    Weapon& Gun(const std::function<void(Weapon&)>& setup = {}, Vec3 at = engine::kVec3Zero,
                engine::Quat muzzleRotation = engine::kQuatIdentity) {
        // Each call makes a template of its own, so settings given to one gun never reach another.
        // The bullet template is shared, however, so Shots() counts the shots of all guns in the
        // test together.
        engine::Object& t = world().createTemplate("Gun" + std::to_string(guns_++));
        Weapon& w = GunOn(t, bullet, "test gun");
        engine::Object& muzzle = world().createTemplate("Muzzle", &t);
        // Half a unit ahead of the gun, so a shot that starts at the muzzle can be told from one
        // that starts at the gun itself.
        muzzle.transform().setLocalPosition(Vec3(0, 0, 0.5f));
        muzzle.transform().setLocalRotation(muzzleRotation);
        w.shootPoint = &muzzle.transform();
        w.shootSound = bang;
        // Runs before the copy is made, because creation already uses these values: the pool is
        // filled according to numPerShoot. A test that changes the returned gun changes the live
        // copy only.
        if (setup) setup(w);
        engine::Object& copy = world().instantiate(t, at, engine::kQuatIdentity);
        return *copy.getComponent<Weapon>();
    }
    // A gun firing bursts of `numPerShoot` shots `perShootDelay` apart every `cooldown`.
    Weapon& Burst(float cooldown, float perShootDelay, int numPerShoot) {
        return Gun([=](Weapon& w) {
            w.cooldown = cooldown;
            w.perShootDelay = perShootDelay;
            w.numPerShoot = numPerShoot;
        });
    }
    // Two shots 0.3 s apart every second, then two plug-ins: a 0.1 s shorter delay, and two
    // more shots that only fit with it. Taking the delay off first cannot fit.
    struct Stacked {
        // The records are handed out with the gun so that a test can uninstall exactly the ones
        // that were installed, in the order it wants.
        Weapon& gun;
        std::shared_ptr<WeaponPlugin> faster, more;
    };
    Stacked StackedPlugins() {
        Stacked s{Burst(1.0f, 0.3f, 2), Plugin(WeaponPluginType::PerShootDelay, 5.0f, 0, 0.1f),
                  Plugin(WeaponPluginType::NumPerShoot, 5.0f, 2)};
        // The order matters. With the delay at 0.3 s a 1 s cooldown holds 3 shots (1.0 / 0.3 =
        // 3.33), so going from 2 to 4 would be refused. At 0.2 s it holds 5, and the 4 shots fit.
        s.gun.InstallPlugin(s.faster);
        s.gun.InstallPlugin(s.more);
        return s;
    }
    // Arms `gun` against the enemies and fires once the first cooldown is over: 32 frames
    // for the 0.5 s of the default gun.
    void FireFirstBurst(Weapon& gun) {
        gun.WeaponEnable(enemies);
        // A gun with a cooldown longer than 0.5 s is not ready yet after these frames, and the
        // Shoot below would do nothing. Such tests arm and wait by themselves.
        frames(32);
        gun.Shoot();
    }
    // Counts copies that are active now, not shots ever fired: a shot that has ended drops out of
    // the number.
    int Shots() { return ActiveCopies(bullet->object()); }
    std::vector<ShootObject*> LiveShots() {
        std::vector<ShootObject*> out;
        for (engine::Object* o : ActiveCopyList(bullet->object())) out.push_back(o->getComponent<ShootObject>());
        return out;
    }
    // Frames until the shot count changes (at most `limit`; -1 if never).
    int FramesUntilNextShot(int limit = 1000) {
        // Any change ends the wait, also a drop when a shot ends. The result means "next shot"
        // only while the earlier shots stay alive, so tests that use it have to keep within the
        // bullets' lifetime.
        const int before = Shots();
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (Shots() != before) return i;
        }
        return -1;
    }

    // The component on the template, not a live shot. Its object is the key under which the copies
    // are pooled and counted.
    ShootObject* bullet = nullptr;
    engine::Object* spark = nullptr;
    engine::AudioClip* bang = nullptr;
    const LayerMask enemies = LayerMask::of({kEnemyLayer});

private:
    int guns_ = 0;
};

// ---------------------------------------------------------------- creation

TEST_F(WeaponTest, EachCopyRegistersOneBurstOfShotsAndHitEffects) {
    Gun([](Weapon& w) { w.numPerShoot = 3; });
    Gun([](Weapon& w) { w.numPerShoot = 3; });
    // Two guns with bursts of three give 2 * 3 = 6 bullets, and as many hit effects. The two
    // templates add nothing, or there would be more.
    EXPECT_EQ(KvObjectPoolManager::GetList(&bullet->object()).size(), 6u);
    EXPECT_EQ(KvObjectPoolManager::GetList(spark).size(), 6u);
}

TEST_F(WeaponTest, NewWeaponIsNotReadyAndNotAutomatic) {
    Weapon& gun = Gun();
    EXPECT_FALSE(gun.ready);
    EXPECT_FALSE(gun.automaticShoot);
    EXPECT_TRUE(gun.curPlugins.empty());
    EXPECT_EQ(&gun.thisT->object(), &gun.object());
}

// ---------------------------------------------------------------- firing

TEST_F(WeaponTest, FirstBurstOnlyAfterOneCooldown) {
    Weapon& gun = Gun([](Weapon& w) { w.cooldown = 2.0f; });
    gun.WeaponEnable(enemies);
    gun.Shoot();
    EXPECT_EQ(Shots(), 0);
    // One frame short of the 2 s cooldown (128 frames), so the request below has to be refused.
    // Refused requests are not remembered either: the gun is still ready a frame later, which it
    // would not be if an earlier Shoot had fired late.
    frames(127);
    gun.Shoot();
    EXPECT_EQ(Shots(), 0);
    frame(); // 2 s
    EXPECT_TRUE(gun.ready);
    gun.Shoot();
    EXPECT_EQ(Shots(), 1);
    EXPECT_FALSE(gun.ready);
    // Cooling down again, counted from the frame after the burst started: 2 s plus a frame.
    gun.Shoot();
    // This would be enough for the first cooldown, but the wait after a burst takes one frame
    // more, so the second shot is possible only from the 129th frame.
    frames(128);
    gun.Shoot();
    EXPECT_EQ(Shots(), 1);
    frame();
    gun.Shoot();
    EXPECT_EQ(Shots(), 2);
}

TEST_F(WeaponTest, BurstShotsComeTheirDelayApartEachWithItsSound) {
    Weapon& gun = Burst(2.0f, 0.2f, 3);
    gun.WeaponEnable(enemies);
    frames(128);
    gun.Shoot();
    EXPECT_EQ(Shots(), 1);
    EXPECT_EQ(Played("bang"), 1u);
    // 0.2 s is 12.8 frames: each shot in the 13th frame after the last.
    EXPECT_EQ(FramesUntilNextShot(), 13);
    EXPECT_EQ(Played("bang"), 2u);
    EXPECT_EQ(FramesUntilNextShot(), 13);
    EXPECT_EQ(Played("bang"), 3u);
    // 200 frames are longer than the 2 s cooldown of 128. The burst ends after its third shot, and
    // no new one starts without a request.
    EXPECT_EQ(FramesUntilNextShot(200), -1);
}

TEST_F(WeaponTest, AutomaticFireEveryCooldownPlusOneFrame) {
    Weapon& gun = Gun();
    gun.AutomaticShoot(true);
    gun.WeaponEnable(enemies);
    // The first wait is 32 frames. The later ones take 33, because the cooldown starts counting in
    // the frame after a burst has begun.
    EXPECT_EQ(FramesUntilNextShot(), 32); // 0.5 s after arming
    for (int burst = 0; burst < 4; ++burst) EXPECT_EQ(FramesUntilNextShot(), 33);
}

TEST_F(WeaponTest, WithoutAutomaticFireNothingFiresByItself) {
    Weapon& gun = Gun();
    gun.WeaponEnable(enemies);
    seconds(3.0);
    EXPECT_EQ(Shots(), 0);
    // The gun gets ready and stays so until someone asks for a shot; readiness does not run out.
    EXPECT_TRUE(gun.ready);
}

TEST_F(WeaponTest, ShotsCarryTheWeaponsValues) {
    Weapon& gun = Gun([](Weapon& w) {
        w.bulletSpeed = 12.0f;
        w.hitPoint = 7;
        w.igroneShield = true;
    });
    FireFirstBurst(gun);
    ASSERT_EQ(LiveShots().size(), 1u);
    ShootObject& shot = *LiveShots().front();
    EXPECT_FLOAT_EQ(shot.mSpeed, 12.0f);
    EXPECT_EQ(shot.mHitPoint, 7);
    EXPECT_TRUE(shot.mIgroneShield);
    EXPECT_EQ(shot.mask, enemies);
    // From the muzzle, already one step along (the last frame's time).
    EXPECT_NEAR(shot.transform().position().z, 0.5f + 12.0f / 64.0f, 1e-5f);
    EXPECT_FLOAT_EQ(shot.transform().position().x, 0.0f);
}

TEST_F(WeaponTest, SpreadTurnsOnlyTheYawWithinItsBound) {
    const engine::Quat muzzle = engine::euler(20, 30, 5);
    Weapon& gun = Gun(
        [](Weapon& w) {
            w.shootShifting = 10.0f;
            w.cooldown = 0.1f;
            w.bulletSpeed = 0.0f; // shots stay where they left, for their lifetime
            w.timeUp = 10.0f;
        },
        engine::kVec3Zero, muzzle);
    gun.AutomaticShoot(true);
    gun.WeaponEnable(enemies);
    seconds(3.0);
    const auto shots = LiveShots();
    // A 0.1 s cooldown takes 7 frames, plus one after each burst, so about two dozen shots leave
    // in 3 s. The long timeUp keeps them all alive to be measured.
    ASSERT_GT(shots.size(), 20u);
    float lowest = 180, highest = -180;
    for (ShootObject* shot : shots) {
        // Taking the muzzle's rotation off on the right leaves the extra turn in world space. A
        // pure yaw then shows up as a turn about the world's up axis, even though the muzzle
        // itself is pitched and rolled.
        const engine::Quat offset = shot->transform().rotation() * glm::inverse(muzzle);
        float degrees = 0;
        Vec3 axis;
        engine::toAngleAxis(offset, degrees, axis);
        // The angle may come back as the long way round: 355 degrees is a turn of -5.
        if (degrees > 180.0f) degrees -= 360.0f;
        // Near zero the axis of a rotation is arbitrary, so it is checked, and used for the sign,
        // only when there is a real turn.
        if (std::fabs(degrees) > 0.01f) {
            // A turn of 4 degrees about the downward axis is a yaw of -4.
            if (axis.y < 0) degrees = -degrees;
            EXPECT_NEAR(std::fabs(axis.y), 1.0f, 1e-3f); // about world up: pitch and roll kept
        }
        EXPECT_LE(std::fabs(degrees), 10.0f + 1e-3f);
        lowest = std::min(lowest, degrees);
        highest = std::max(highest, degrees);
    }
    EXPECT_GT(highest - lowest, 10.0f); // each shot draws its own yaw
}

TEST_F(WeaponTest, WithoutSpreadShotsLeaveExactlyAlongTheMuzzle) {
    const engine::Quat muzzle = engine::euler(20, 30, 5);
    Weapon& gun = Gun([](Weapon& w) { w.numPerShoot = 1; }, engine::kVec3Zero, muzzle);
    FireFirstBurst(gun);
    ASSERT_EQ(LiveShots().size(), 1u);
    EXPECT_LT(engine::angle(LiveShots().front()->transform().rotation(), muzzle), 1e-3f);
}

TEST_F(WeaponTest, WeaponWithoutMuzzleFiresFromItsOwnPose) {
    Weapon& gun = Gun([](Weapon& w) { w.bulletSpeed = 0.0f; }, Vec3(3, 0, 1));
    // Cleared on the live copy, whose template still has a muzzle, so the weapon has to look at
    // its shootPoint when it fires.
    gun.shootPoint = nullptr;
    gun.transform().setRotation(engine::euler(0, 45, 0));
    FireFirstBurst(gun);
    ASSERT_EQ(LiveShots().size(), 1u);
    EXPECT_EQ(LiveShots().front()->transform().position(), Vec3(3, 0, 1));
    EXPECT_LT(engine::angle(LiveShots().front()->transform().rotation(), engine::euler(0, 45, 0)), 1e-3f);
}

TEST_F(WeaponTest, WeaponWithoutItsTemplateKeepsItsTimingAndSounds) {
    for (WeaponType type : {WeaponType::ShootObject, WeaponType::AIShip}) {
        log().clear();
        Weapon& gun = Gun([type](Weapon& w) {
            w.weaponType = type;
            w.shootObject = nullptr;
            w.numPerShoot = 2;
            w.perShootDelay = 0.1f;
            w.cooldown = 0.5f;
        });
        // Plays are counted over the whole test, so the second round of the loop must not include
        // those of the first.
        const std::size_t soundsBefore = Played("bang");
        FireFirstBurst(gun);
        frames(7);
        gun.Shoot(); // still cooling down
        frames(40);
        gun.Shoot();
        // Two sounds from the first burst and one from the start of the second. The request after
        // 7 frames adds none, as the cooldown holds even when there is nothing to fire.
        EXPECT_EQ(Played("bang") - soundsBefore, 3u);
        EXPECT_EQ(Shots(), 0);
        // One warning for the gun, although three shots had nothing to launch.
        EXPECT_EQ(log().texts(engine::LogLevel::Warning).size(), 1u);
        EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "has nothing to fire"));
        gun.object().setActive(false);
    }
}

TEST_F(WeaponTest, RocketsPickATargetWithinRange) {
    ShootObject& rocket = world().createTemplate("Rocket").addComponent<ShootObject>();
    rocket.bulletType = ShootObjectType::Rocket;
    Unit& near = UnitOn(kEnemyLayer, Vec3(3, 0, 3), 10);
    UnitOn(kEnemyLayer, Vec3(40, 0, 40), 10);           // out of range
    UnitOn(unittest::kPlayerLayer, Vec3(-2, 0, 2), 10); // not a target layer
    Weapon& gun = Gun([&](Weapon& w) {
        w.shootObject = &rocket;
        w.scanTargetRange = 10.0f;
        w.timeUp = 3.0f;
        w.bulletSpeed = 0.0f;
    });
    FireFirstBurst(gun);
    auto launched = ActiveCopyList(rocket.object());
    ASSERT_EQ(launched.size(), 1u);
    ShootObject& shot = *launched.front()->getComponent<ShootObject>();
    EXPECT_EQ(shot.mTarget.get(), &near.transform());
    EXPECT_FLOAT_EQ(shot.mTimeUp, 3.0f);

    // With this unit gone, only the one out of range and the one on the player layer are left. The
    // next rocket must still be launched, just without a target.
    near.CLEAROBJECT();
    frames(33);
    gun.Shoot();
    launched = ActiveCopyList(rocket.object());
    ASSERT_EQ(launched.size(), 2u);
    for (engine::Object* o : launched) {
        // Skips the first rocket, which is still flying thanks to its 3 s lifetime, so that only
        // the second one is checked.
        if (o != &shot.object()) {
            EXPECT_EQ(o->getComponent<ShootObject>()->mTarget.get(), nullptr);
        }
    }
}

TEST_F(WeaponTest, ShipLaunchersStartTheirShipsForTheEnemy) {
    RegistryKeeper();
    SpaceShipAI& drone = UnitTemplate<SpaceShipAI>("Drone", 10);
    drone.type = AIType::Straight;
    drone.moveSpeed = 0.0f;
    Weapon& gun = Gun([&](Weapon& w) {
        w.weaponType = WeaponType::AIShip;
        w.aiShip = &drone;
        w.shootObject = nullptr;
        w.numPerShoot = 2;
        w.perShootDelay = 0.1f;
        w.cooldown = 1.0f;
    });
    // One pooled ship for each shot of the burst, as with bullets.
    EXPECT_EQ(KvObjectPoolManager::GetList(&drone.object()).size(), 2u);
    gun.WeaponEnable(LayerMask::of({kEnemyLayer}));
    frames(64);
    gun.Shoot();
    ASSERT_EQ(ActiveCopies(drone.object()), 1);
    frames(kBurstGap);
    ASSERT_EQ(ActiveCopies(drone.object()), 2);
    for (engine::Object* o : ActiveCopyList(drone.object())) {
        SpaceShipAI& launched = *o->getComponent<SpaceShipAI>();
        EXPECT_EQ(launched.team, Team::Enemy); // whoever carries the launcher
        EXPECT_EQ(o->layer(), kEnemyLayer);
        EXPECT_TRUE(launched.isAlive());
        // The ships have speed 0, so both still stand at the muzzle, although the first was
        // launched 7 frames earlier.
        EXPECT_EQ(o->transform().position(), Vec3(0, 0, 0.5f));
        EXPECT_EQ(TimesRegistered(o->transform()), 1);
    }
    EXPECT_EQ(Played("bang"), 2u);
}

TEST_F(WeaponTest, BeamsRideOnTheirWeapon) {
    ShootObject& beam = world().createTemplate("Beam").addComponent<ShootObject>();
    beam.bulletType = ShootObjectType::Laser;
    beam.maxRange = 10.0f;
    world().createTemplate("Line", &beam.object()).addComponent<engine::LineRenderer>().setPositionCount(2);
    Weapon& gun = Gun([&](Weapon& w) {
        w.shootObject = &beam;
        w.timeUp = 1.0f;
        w.continueHit = true;
        w.continueDamage = 4;
    });
    FireFirstBurst(gun);
    auto launched = ActiveCopyList(beam.object());
    ASSERT_EQ(launched.size(), 1u);
    ShootObject& shot = *launched.front()->getComponent<ShootObject>();
    // Being a child of the gun is what makes the beam follow it. It also means the beam has to be
    // detached before it can be reused, which the end of this test checks.
    EXPECT_EQ(shot.object().parent(), &gun.object());
    EXPECT_FLOAT_EQ(shot.mTimeUp, 1.0f);
    EXPECT_TRUE(shot.mContinueHit);
    EXPECT_EQ(shot.mContinueDamage, 4);
    gun.transform().setPosition(Vec3(2, 0, 0));
    frame();
    EXPECT_EQ(shot.transform().position(), Vec3(2, 0, 0.5f));
    // The far end moves along with the gun: 0.5 for the muzzle plus the beam's range of 10.
    EXPECT_EQ(shot.lineRenderers[0]->getPosition(1), Vec3(2, 0, 10.5f));
    // Its ship goes back to the pool: the beam is given back too, at the end of the frame.
    gun.object().setActive(false);
    frame();
    EXPECT_FALSE(shot.object().activeSelf());
    EXPECT_EQ(shot.object().parent(), nullptr);
}

// ---------------------------------------------------------------- plug-ins

struct PluginCase {
    // Also becomes the test's name suffix, so it has to be unique in the list and made of letters
    // and digits.
    const char* name;
    WeaponPluginType type;
    int intValue;
    // The sign depends on the type. Cooldown and PerShootDelay subtract it, so a positive value
    // makes the gun faster and a negative one slower; BulletSpeed adds it.
    float floValue;
    float cooldown, perShootDelay;
    int numPerShoot;
    bool accepted;
    const char* refusal; // plain log line, when refused
    // What the gun should hold after the install. A refused plug-in must leave all values as they
    // were, so those rows repeat the starting numbers.
    float wantCooldown, wantDelay;
    int wantShots, wantHitPoint;
    float wantSpeed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PluginCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const PluginCase& c, std::ostream* os) { *os << c.name; }

class WeaponPlugins : public WeaponTest, public ::testing::WithParamInterface<PluginCase> {};

TEST_P(WeaponPlugins, InstallWithinTheLimitsAndReverse) {
    const PluginCase& c = GetParam();
    Weapon& gun = Gun([&](Weapon& w) {
        w.cooldown = c.cooldown;
        w.perShootDelay = c.perShootDelay;
        w.numPerShoot = c.numPerShoot;
        w.hitPoint = 10;
        w.bulletSpeed = 20.0f;
    });
    auto plugin = Plugin(c.type, 5.0f, c.intValue, c.floValue);
    gun.InstallPlugin(plugin);
    EXPECT_EQ(gun.curPlugins.size(), c.accepted ? 1u : 0u);
    EXPECT_FLOAT_EQ(gun.cooldown, c.wantCooldown);
    EXPECT_FLOAT_EQ(gun.perShootDelay, c.wantDelay);
    EXPECT_EQ(gun.numPerShoot, c.wantShots);
    EXPECT_EQ(gun.hitPoint, c.wantHitPoint);
    EXPECT_FLOAT_EQ(gun.bulletSpeed, c.wantSpeed);
    if (c.refusal) {
        EXPECT_TRUE(log().contains(engine::LogLevel::Log, c.refusal));
    } else {
        // Covers accepted plug-ins and also the unknown type, which is refused without a log line.
        EXPECT_TRUE(log().texts(engine::LogLevel::Log).empty());
    }
    if (c.accepted) {
        // Uninstalling has to bring back each starting value, not just empty the list.
        gun.UninstallPlugin(plugin);
        EXPECT_TRUE(gun.curPlugins.empty());
        EXPECT_FLOAT_EQ(gun.cooldown, c.cooldown);
        EXPECT_FLOAT_EQ(gun.perShootDelay, c.perShootDelay);
        EXPECT_EQ(gun.numPerShoot, c.numPerShoot);
        EXPECT_EQ(gun.hitPoint, 10);
        EXPECT_FLOAT_EQ(gun.bulletSpeed, 20.0f);
    }
}

// These three have to match the weapon's log messages letter for letter, odd spelling included,
// because the test looks them up in the log.
constexpr const char* kCooldownLow = "Cooldown is too low.igrone this picker";
constexpr const char* kDelayOut = "per shoot delay is too low or too high,igrone this picker";
constexpr const char* kShotsLow = "Num per shoot is too low,igrone this picker";

// The rows sit on both sides of each limit. A cooldown must hold its burst and be at least a
// tenth: 1.0 - 0.5 = 0.5 is too short for 3 shots at 0.2 s (0.6) but fits 2 (0.4). A delay must be
// at least a tenth and at most cooldown / shots: 0.3 + 0.2 = 0.5 exceeds 1.0 / 3, while with 0
// shots the quotient is infinite and 4.25 passes. The shot count must be at least 1 and at most
// cooldown / delay: 3 fits 1.0 / 0.3 = 3.33, 4 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeaponPlugins,
    ::testing::Values(
        PluginCase{"Damage", WeaponPluginType::Damage, 5, 0, 1.0f, 0.2f, 3, true, nullptr, 1.0f, 0.2f, 3, 15, 20},
        PluginCase{"CooldownBelowBurst", WeaponPluginType::Cooldown, 0, 0.5f, 1.0f, 0.2f, 3, false, kCooldownLow, 1.0f,
                   0.2f, 3, 10, 20},
        PluginCase{"CooldownFits", WeaponPluginType::Cooldown, 0, 0.5f, 1.0f, 0.2f, 2, true, nullptr, 0.5f, 0.2f, 2, 10,
                   20},
        PluginCase{"CooldownBelowATenth", WeaponPluginType::Cooldown, 0, 0.25f, 0.3f, 0.01f, 1, false, kCooldownLow,
                   0.3f, 0.01f, 1, 10, 20},
        PluginCase{"DelayFits", WeaponPluginType::PerShootDelay, 0, 0.1f, 1.0f, 0.3f, 3, true, nullptr, 1.0f, 0.2f, 3,
                   10, 20},
        PluginCase{"DelayBelowATenth", WeaponPluginType::PerShootDelay, 0, 0.25f, 1.0f, 0.3f, 3, false, kDelayOut, 1.0f,
                   0.3f, 3, 10, 20},
        PluginCase{"DelayAboveTheCooldownShare", WeaponPluginType::PerShootDelay, 0, -0.2f, 1.0f, 0.3f, 3, false,
                   kDelayOut, 1.0f, 0.3f, 3, 10, 20},
        PluginCase{"DelayWithNoShotsHasNoUpperBound", WeaponPluginType::PerShootDelay, 0, -4.0f, 1.0f, 0.25f, 0, true,
                   nullptr, 1.0f, 4.25f, 0, 10, 20},
        PluginCase{"BulletSpeed", WeaponPluginType::BulletSpeed, 0, 3.5f, 1.0f, 0.2f, 3, true, nullptr, 1.0f, 0.2f, 3,
                   10, 23.5f},
        PluginCase{"ShotsFit", WeaponPluginType::NumPerShoot, 1, 0, 1.0f, 0.3f, 2, true, nullptr, 1.0f, 0.3f, 3, 10, 20},
        PluginCase{"ShotsBeyondTheCooldown", WeaponPluginType::NumPerShoot, 2, 0, 1.0f, 0.3f, 2, false, kShotsLow, 1.0f,
                   0.3f, 2, 10, 20},
        PluginCase{"ShotsBelowOne", WeaponPluginType::NumPerShoot, -2, 0, 1.0f, 0.3f, 2, false, kShotsLow, 1.0f, 0.3f, 2,
                   10, 20},
        PluginCase{"ShotsWithoutDelay", WeaponPluginType::NumPerShoot, 1, 0, 1.0f, 0.0f, 2, false, kShotsLow, 1.0f, 0.0f,
                   2, 10, 20},
        PluginCase{"UnknownType", static_cast<WeaponPluginType>(9), 4, 4, 1.0f, 0.2f, 3, false, nullptr, 1.0f, 0.2f, 3,
                   10, 20}),
    [](const ::testing::TestParamInfo<PluginCase>& info) { return std::string(info.param.name); });

TEST_F(WeaponTest, ShotCountChangesWithinTheCooldown) {
    Weapon& gun = Burst(1.0f, 0.3f, 1);
    EXPECT_TRUE(gun.AddSubNumPerShoot(1));
    EXPECT_TRUE(gun.AddSubNumPerShoot(1));
    EXPECT_EQ(gun.numPerShoot, 3);
    // A fourth shot exceeds 1.0 / 0.3 = 3.33, and taking three away would leave none.
    EXPECT_FALSE(gun.AddSubNumPerShoot(1));
    EXPECT_FALSE(gun.AddSubNumPerShoot(-3));
    EXPECT_TRUE(gun.AddSubNumPerShoot(-2));
    EXPECT_EQ(gun.numPerShoot, 1);
    // 1 + INT_MAX does not fit in an int, so a wrapped sum must not pass as a valid count. Both
    // extremes are refused and the count stays at 1.
    EXPECT_FALSE(gun.AddSubNumPerShoot(INT_MAX));
    EXPECT_FALSE(gun.AddSubNumPerShoot(INT_MIN));
    EXPECT_EQ(gun.numPerShoot, 1);
    gun.perShootDelay = 0.0f; // unbounded quotient: no change allowed
    EXPECT_FALSE(gun.AddSubNumPerShoot(1));
    gun.cooldown = 0.0f; // not a number: no change allowed
    // 0 / 0 gives NaN, so even a change by nothing is refused.
    EXPECT_FALSE(gun.AddSubNumPerShoot(0));
}

TEST_F(WeaponTest, CooldownAndDelayChangesWithinTheirLimits) {
    // Here the amounts are added as they stand, unlike a plug-in's floValue, which is subtracted.
    Weapon& gun = Burst(1.0f, 0.2f, 3);
    EXPECT_FALSE(gun.SpeedUpNDownCooldown(-0.5f)); // 0.5 < 0.6
    EXPECT_TRUE(gun.SpeedUpNDownCooldown(-0.3f));
    EXPECT_FLOAT_EQ(gun.cooldown, 0.7f);
    EXPECT_FALSE(gun.SpeedUpNDownPerShootDelay(0.1f));   // 0.3 > 0.7 / 3
    EXPECT_FALSE(gun.SpeedUpNDownPerShootDelay(-0.15f)); // below a tenth
    EXPECT_TRUE(gun.SpeedUpNDownPerShootDelay(-0.05f));
    EXPECT_FLOAT_EQ(gun.perShootDelay, 0.15f);
    // 0.7 - 0.2 = 0.5 still holds three shots at 0.15 s (0.45). It was refused at the start, when
    // the delay was 0.2 s. The next change would leave 0.05, below a tenth.
    EXPECT_TRUE(gun.SpeedUpNDownCooldown(-0.2f));
    EXPECT_FALSE(gun.SpeedUpNDownCooldown(-0.45f));
}

TEST_F(WeaponTest, ReversalThatNoLongerFitsIsSkippedSilently) {
    auto [gun, faster, more] = StackedPlugins();
    ASSERT_EQ(gun.numPerShoot, 4);
    ASSERT_FLOAT_EQ(gun.perShootDelay, 0.2f);
    gun.UninstallPlugin(faster); // 0.3 would exceed 1.0 / 4
    EXPECT_FLOAT_EQ(gun.perShootDelay, 0.2f);
    // The record leaves the list even though its change could not be taken back.
    EXPECT_EQ(gun.curPlugins.size(), 1u);
    EXPECT_TRUE(log().texts(engine::LogLevel::Log).empty());
    gun.UninstallPlugin(more);
    EXPECT_EQ(gun.numPerShoot, 2);
    // Uninstalling a record that is not listed still reverses it.
    gun.UninstallPlugin(Plugin(WeaponPluginType::Damage, 1.0f, 4));
    // The default of 5 less 4, although this damage was never added.
    EXPECT_EQ(gun.hitPoint, 1);
}

TEST_F(WeaponTest, ASkippedReversalWaitsAndLandsAtTheNextArming) {
    auto [gun, faster, more] = StackedPlugins();
    gun.UninstallPlugin(faster); // 0.3 would exceed 1.0 / 4 now
    gun.UninstallPlugin(more);
    ASSERT_FLOAT_EQ(gun.perShootDelay, 0.2f);
    // Taking the extra shots off has made room, but uninstalling alone does not retry the reversal
    // that was put off.
    ASSERT_EQ(gun.pendingReversals.size(), 1u);
    // The pooled ship's next game arms it: the change does not outlive its plug-in.
    gun.WeaponEnable(enemies);
    // With 2 shots a delay of up to 1.0 / 2 = 0.5 s fits, so 0.3 is accepted now.
    EXPECT_FLOAT_EQ(gun.perShootDelay, 0.3f);
    EXPECT_EQ(gun.numPerShoot, 2);
    EXPECT_TRUE(gun.pendingReversals.empty());
}

TEST_F(WeaponTest, ASkippedReversalLandsAtTheTickThatMakesRoomForIt) {
    Weapon& gun = Burst(1.0f, 0.3f, 2);
    gun.WeaponEnable(enemies);
    // The delay plug-in runs out first, while the extra shots still need the short delay.
    gun.InstallPlugin(Plugin(WeaponPluginType::PerShootDelay, 0.25f, 0, 0.1f));
    gun.InstallPlugin(Plugin(WeaponPluginType::NumPerShoot, 0.55f, 2));
    // The delay record runs out at the third tick (frame 21, about 0.33 s) and the shot record at
    // the sixth (frame 42, about 0.66 s), so this point lies between the two.
    seconds(0.45);
    EXPECT_EQ(gun.numPerShoot, 4);
    EXPECT_FLOAT_EQ(gun.perShootDelay, 0.2f) << "its reversal waits";
    seconds(0.5);
    EXPECT_EQ(gun.numPerShoot, 2);
    EXPECT_FLOAT_EQ(gun.perShootDelay, 0.3f);
    EXPECT_TRUE(gun.curPlugins.empty());
    EXPECT_TRUE(gun.pendingReversals.empty());
}

TEST_F(WeaponTest, NothingFiresWhileTheClockIsStopped) {
    Weapon& gun = Gun([](Weapon& w) { w.cooldown = 0.25f; });
    gun.WeaponEnable(enemies);
    frames(20); // ready
    ASSERT_TRUE(gun.ready);
    world().clock().setTimeScale(0.0f);
    gun.Shoot();
    // Switched on while the clock stands still, so automatic fire finds a ready gun and still has
    // to hold back. It fires in the first frame after the clock runs again.
    gun.AutomaticShoot(true);
    frames(10);
    EXPECT_EQ(Shots(), 0) << "neither a request nor automatic fire lets a frozen shot out";
    EXPECT_TRUE(gun.ready);
    world().clock().setTimeScale(1.0f);
    frame();
    EXPECT_EQ(Shots(), 1);
}

TEST_F(WeaponTest, ClearPluginReversesEveryListedPlugin) {
    Weapon& gun = Gun();
    auto damage = Plugin(WeaponPluginType::Damage, 5.0f, 3);
    gun.InstallPlugin(damage);
    gun.InstallPlugin(damage); // a record may stand twice
    gun.InstallPlugin(Plugin(WeaponPluginType::BulletSpeed, 5.0f, 0, 2.0f));
    // The default 5 plus 3 twice: the record counts once for each time it is listed, and clearing
    // has to take it off as often.
    EXPECT_EQ(gun.hitPoint, 11);
    gun.ClearPlugin();
    EXPECT_TRUE(gun.curPlugins.empty());
    EXPECT_EQ(gun.hitPoint, 5);
    EXPECT_FLOAT_EQ(gun.bulletSpeed, 10.0f);
}

// The expiry tick comes every 0.1 s, 7 frames at 1/64 s (the first wait begins when armed).
constexpr int kTick = 7;

TEST_F(WeaponTest, PluginExpiresAtTheTickItsTimeRunsOut) {
    struct Case {
        float timeUp;
        int tick;
    };
    // In single precision: 1.0 runs out at the 10th tick, 0.5 only at the 6th, 0 at the next.
    for (const Case c : {Case{1.0f, 10}, Case{0.5f, 6}, Case{0.0f, 1}, Case{-2.0f, 1}, Case{0.15f, 2}}) {
        Weapon& gun = Gun();
        gun.WeaponEnable(enemies);
        gun.InstallPlugin(Plugin(WeaponPluginType::Damage, c.timeUp, 5));
        ASSERT_EQ(gun.hitPoint, 10) << c.timeUp;
        // Stops one frame before the expected tick, so an expiry that comes too early fails as
        // well as one that comes too late.
        frames(c.tick * kTick - 1);
        EXPECT_EQ(gun.hitPoint, 10) << c.timeUp;
        frame();
        EXPECT_EQ(gun.hitPoint, 5) << c.timeUp;
        EXPECT_TRUE(gun.curPlugins.empty());
        gun.object().setActive(false);
    }
}

TEST_F(WeaponTest, SharedRecordRunsOutAsManyTimesFaster) {
    auto shared = Plugin(WeaponPluginType::Damage, 1.0f, 5);
    std::vector<Weapon*> guns;
    for (int i = 0; i < 3; ++i) guns.push_back(&Gun());
    for (Weapon* g : guns) g->WeaponEnable(enemies);
    for (Weapon* g : guns) g->InstallPlugin(shared);
    // Three guns take 0.1 each off the same record, 0.3 per tick. After three ticks 0.1 is left,
    // and the fourth uses it up for all of them.
    frames(4 * kTick - 1);
    for (Weapon* g : guns) EXPECT_EQ(g->hitPoint, 10);
    frame();
    for (Weapon* g : guns) {
        EXPECT_EQ(g->hitPoint, 5);
        EXPECT_TRUE(g->curPlugins.empty());
    }
}

TEST_F(WeaponTest, ArmingTwiceDoublesTheLoops) {
    Weapon& gun = Gun();
    gun.AutomaticShoot(true);
    gun.WeaponEnable(enemies);
    // A second arming does not stop the loops of the first, so whoever arms a gun must do so once
    // per activation.
    gun.WeaponEnable(enemies);
    gun.InstallPlugin(Plugin(WeaponPluginType::Damage, 1.0f, 5));
    // Two cooldown loops end their waits together, and each starts a burst.
    frames(32);
    EXPECT_EQ(Shots(), 2);
    // Two expiry ticks every 0.1 s: 1.0 runs out at the fifth.
    frames(5 * kTick - 32 - 1);
    EXPECT_EQ(gun.curPlugins.size(), 1u);
    frame();
    EXPECT_TRUE(gun.curPlugins.empty());
}

TEST_F(WeaponTest, ArmingAgainReversesLastLifesPluginsAndKeepsReady) {
    Weapon& gun = Gun();
    gun.WeaponEnable(enemies);
    frames(32);
    ASSERT_TRUE(gun.ready);
    gun.InstallPlugin(Plugin(WeaponPluginType::Damage, 60.0f, 5));
    gun.object().setActive(false); // its ship went back to the pool
    gun.object().setActive(true);
    // Has to come before the arming, as the burst checked below leaves during WeaponEnable itself,
    // without a frame passing.
    gun.AutomaticShoot(true);
    gun.WeaponEnable(enemies);
    EXPECT_TRUE(gun.curPlugins.empty());
    EXPECT_EQ(gun.hitPoint, 5);
    // Still ready from its last life: the first burst comes at once, without the old plug-in.
    ASSERT_EQ(LiveShots().size(), 1u);
    // Shows the order inside the arming: the old plug-ins are reversed before the first burst
    // takes its values, or this shot would carry 10.
    EXPECT_EQ(LiveShots().front()->mHitPoint, 5);
}

TEST_F(WeaponTest, DeactivationEndsBurstsAndLoops) {
    Weapon& gun = Burst(1.0f, 0.2f, 3);
    gun.AutomaticShoot(true);
    gun.WeaponEnable(enemies);
    frames(64);
    ASSERT_EQ(Shots(), 1);
    // The burst still owes two shots and automatic fire is on, so both would add to the count if
    // they went on. The shot already in flight is not tied to the gun and stays.
    gun.object().setActive(false);
    seconds(3.0);
    EXPECT_EQ(Shots(), 1);
}

} // namespace
