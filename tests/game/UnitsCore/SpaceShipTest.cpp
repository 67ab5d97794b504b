/*
 * Drives a real SpaceShip through launch, movement, banking, fire, pick-ups and death, and checks
 * the state it leaves behind. Each test sets up a ship template with gun mounts, pools one copy of
 * it, takes that copy and calls Init(team), and the simulated frames then run its routines. One
 * frame lasts 1/64 s, so the speeds in the tables are chosen to turn into simple fractions per
 * frame. Fire is judged by counting active copies of a shared bullet template, effects by counting
 * active copies of theirs. The automatic fire setting is global and is read at Init, so a test
 * that wants it on from the start sets it before launching.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "game/Scripts/GameCore/ShootObject.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/Picker.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "tests/game/UnitsCore/UnitTestScene.h"

using engine::LogLevel;
using engine::Quat;
using engine::Vec3;
using unittest::kEnemyLayer;
using unittest::kPlayerLayer;
using unittest::kSceneHigh;

namespace {

using Mounts = std::vector<WeaponCarrierType>;

// Roll of a pose about world Z, in degrees (positive: rolled by a positive angle about forward).
float Roll(Quat q) {
    // Turns the local right axis into world space and reads its angle in the XY plane. A pure roll
    // of 30 degrees gives right = (0.866, 0.5, 0), so atan2 returns 30. The result is a true roll
    // only while the pose has no yaw or pitch, which holds for a ship facing +Z.
    const Vec3 right = engine::rotate(q, Vec3(1.0f, 0.0f, 0.0f));
    return glm::degrees(std::atan2(right.y, right.x));
}

// Shared scene for the ship tests. The constructor prepares the bound, the bullet, the shield
// effect and the fire setting, and ShipTemplate, Launch and Ship build on them in that order.
class SpaceShipTest : public unittest::UnitScene {
protected:
    SpaceShipTest() {
        // The rectangle is corner plus size: x runs from -5 to -5 + 10 = 5 and z from -10 to -10 +
        // 20 = 10. It has to be in place before a ship is pooled, because a copy takes its bound
        // when it is created.
        GameManager::gm->sceneBound = engine::Rect{-5.0f, -10.0f, 10.0f, 20.0f};
        // The registry of clearable objects is reached through SpawnControler::sc, so the scene
        // needs this component before a test looks up the launched ship there.
        world().createObject("Spawner").addComponent<SpawnControler>();
        engine::Object& b = world().createTemplate("Bullet");
        bullet = &b.addComponent<ShootObject>();
        bullet->bulletType = ShootObjectType::Straight;
        shieldUp = &EffectTemplate("ShieldUp");
        // The setting outlives a single test, so each one starts from manual fire whatever the
        // test before it left behind.
        automatic(false);
    }

    // Changes the global setting alone. Guns that are already armed keep their own flag until the
    // next Init or UpdateAutomaticShoot.
    static void automatic(bool on) { GameManager::GetSetting()->automaticShoot = on; }

    // A ship template with one armed-able gun per mount type (none where `armed` is false).
    SpaceShip& ShipTemplate(const Mounts& mounts, bool armed = true) {
        // Maximum health 100 and shield 50; the pick-up and damage numbers further down are worked
        // out from these two values.
        SpaceShip& ship = UnitTemplate<SpaceShip>("Ship", 100, 50);
        ship.moveSpeed = 64.0f; // one frame of Move covers the direction itself
        ship.rotateSpeed = 5.0f;
        ship.turningRotateAngle = 30.0f;
        ship.rotationOffset = 2.0f;
        // Needed by TheShipsDeathEndsTheGame: a unit's death ends the game when this flag is set.
        ship.gameOverOnDead = true;
        ship.shieldEnableEff = shieldUp;
        for (std::size_t i = 0; i < mounts.size(); ++i) {
            // The mount hangs below the ship template, so it is copied along with the ship and
            // each launched ship has mounts of its own.
            engine::Object& mount = world().createTemplate("Mount" + std::to_string(i), &ship.object());
            // An unarmed mount keeps its pose and type but has a null weapon, which is the
            // starting point for the InstallWeapon test.
            Weapon* gun = armed ? &GunOn(mount, bullet, "gun " + std::to_string(i)) : nullptr;
            // The position in this list is the mount index that Gun, GetWeaponCarriers,
            // InstallWeapon and UninstallWeapon work with, so it follows the order of `mounts`.
            ship.weaponCarriers.push_back({&mount.transform(), mounts[i], gun});
        }
        return ship;
    }
    SpaceShip& Launch(SpaceShip& tpl, Vec3 at = Vec3(0.0f, kSceneHigh, 0.0f), Team team = Team::Player) {
        // The copy is made here, so mounts, layer and other template values must be complete
        // before Launch is called. With an extent of one, the ship taken next is this copy.
        KvObjectPoolManager::New(&tpl.object(), 1);
        SpaceShip& ship = Take<SpaceShip>(tpl.object(), at);
        // Taking the copy does not start it. Init(team) sets the layers, fills health and shield
        // and arms the guns.
        ship.Init(team);
        return ship;
    }
    // Shortcut for tests that need no change to the template; the others call ShipTemplate, adjust
    // the result and launch it themselves.
    SpaceShip& Ship(const Mounts& mounts = {WeaponCarrierType::Center}) { return Launch(ShipTemplate(mounts)); }
    // Dereferences the mount's weapon without a check, so `i` must name a mount that has one. It
    // must not be used on an empty mount or after UninstallWeapon.
    Weapon& Gun(SpaceShip& ship, std::size_t i) { return *ship.weaponCarriers[i].weapon; }
    // Counts the bullets that are active now, not the shots ever fired: a bullet that has gone
    // back to its pool drops out of the number.
    int Shots() { return ActiveCopies(bullet->object()); }

    // A weapon template with every copied value different from the mounted guns'.
    Weapon& OtherWeapon() {
        engine::Object& t = world().createTemplate("Spread gun");
        Weapon& w = t.addComponent<Weapon>();
        engine::Object& rocket = world().createTemplate("Rocket");
        // Kept in a member so that a test can compare the mounted gun's projectile with this one
        // and look at its pool.
        otherShot = &rocket.addComponent<ShootObject>();
        otherShot->bulletType = ShootObjectType::Rocket;
        w.weaponName = "spread gun";
        w.weaponType = WeaponType::ShootObject;
        w.shootObject = otherShot;
        // The muzzle is the template's own transform. A mounted gun that took it over would shoot
        // from the wrong place, so the change test checks that this value is not copied.
        w.shootPoint = &t.transform();
        w.numPerShoot = 3;
        w.perShootDelay = 0.05f;
        w.bulletSpeed = 30.0f;
        w.shootShifting = 10.0f;
        // The mounted guns hit for 5, so a gun that shows 10 has either taken this value or gained
        // 5 from a plug-in.
        w.hitPoint = 10;
        w.igroneShield = true;
        w.cooldown = 1.25f;
        w.shootSound = Clip("spread");
        w.timeUp = 2.0f;
        w.continueHit = true;
        w.continueDamage = 4;
        w.scanTargetRange = 12.0f;
        return w;
    }

    // Projectile template shared by all guns from ShipTemplate, which is why Shots can count them
    // together.
    ShootObject* bullet = nullptr;
    // Null until OtherWeapon has run.
    ShootObject* otherShot = nullptr;
    engine::Object* shieldUp = nullptr;
};

// ---------------------------------------------------------------- creation and start

TEST_F(SpaceShipTest, TheCopyKeepsTheSceneBoundOfItsCreation) {
    SpaceShip& tpl = ShipTemplate({});
    KvObjectPoolManager::New(&tpl.object(), 1);
    // The bound changes after the copy exists but before it is taken. A ship that read the bound
    // when taken or started would hold the small rectangle and fail the comparison.
    GameManager::gm->sceneBound = engine::Rect{0.0f, 0.0f, 1.0f, 1.0f};
    SpaceShip& ship = Take<SpaceShip>(tpl.object());
    EXPECT_EQ(ship.sceneBound, (engine::Rect{-5.0f, -10.0f, 10.0f, 20.0f}));
}

// One team with the layer the ship must end up on and the layers its guns may hit.
struct TeamCase {
    Team team;
    int layer; // the layer after Init
    engine::LayerMask mask;
};

class SpaceShipTeamTest : public SpaceShipTest, public ::testing::WithParamInterface<TeamCase> {};

TEST_P(SpaceShipTeamTest, InitSetsTheLayerAndTheTargetLayersOfTheTeam) {
    const TeamCase c = GetParam();
    SpaceShip& tpl = ShipTemplate({WeaponCarrierType::Center, WeaponCarrierType::Main});
    // A layer that belongs to neither team. The two real teams must replace it, and the unknown
    // team must leave it as it is.
    tpl.object().setLayer(3);
    SpaceShip& ship = Launch(tpl, Vec3(0.0f, kSceneHigh, 0.0f), c.team);
    EXPECT_EQ(ship.team, c.team);
    EXPECT_EQ(ship.object().layer(), c.layer);
    EXPECT_EQ(ship.mTargetLayer, c.mask);
    // The mask has to reach the guns as well as the ship, because each weapon holds its own copy
    // of it.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(Gun(ship, i).mTargetLayer, c.mask);
}

// Each side targets the other's layer. The value 5 is neither Player nor Enemy: the ship then
// keeps layer 3 and gets an empty mask, so it can hit nothing.
INSTANTIATE_TEST_SUITE_P(
    Teams, SpaceShipTeamTest,
    ::testing::Values(TeamCase{Team::Player, kPlayerLayer, engine::LayerMask::of({kEnemyLayer})},
                      TeamCase{Team::Enemy, kEnemyLayer, engine::LayerMask::of({kPlayerLayer})},
                      TeamCase{static_cast<Team>(5), 3, engine::LayerMask::none()}));

TEST_F(SpaceShipTest, InitStartsTheUnitAndArmsEveryMountedWeapon) {
    // Must come before Launch, since Init is what hands the setting to the guns.
    automatic(true);
    SpaceShip& tpl = ShipTemplate({WeaponCarrierType::Center, WeaponCarrierType::Side});
    // A mount with neither pose nor weapon: Init has to step over it instead of following a null
    // reference.
    tpl.weaponCarriers.push_back({nullptr, WeaponCarrierType::Back, nullptr});
    SpaceShip& ship = Launch(tpl);
    EXPECT_TRUE(ship.isAlive());
    EXPECT_EQ(ship.curHealth, 100);
    EXPECT_EQ(ship.curShield, 50);
    // Asserted rather than expected, because calling back() on an empty container is undefined.
    ASSERT_FALSE(SpawnControler::sc->deleteableObjects.empty());
    EXPECT_EQ(SpawnControler::sc->deleteableObjects.back().get(), &ship.transform());
    EXPECT_TRUE(Gun(ship, 0).automaticShoot);
    EXPECT_TRUE(Gun(ship, 1).automaticShoot);
    // Armed: ready after one cooldown, then firing by itself.
    seconds(0.5);
    EXPECT_EQ(Shots(), 2);
}

TEST_F(SpaceShipTest, TheBaseInitSlotStaysReachable) {
    SpaceShip& tpl = ShipTemplate({WeaponCarrierType::Center});
    KvObjectPoolManager::New(&tpl.object(), 1);
    SpaceShip& ship = Take<SpaceShip>(tpl.object());
    // Calling through Unit selects the Init without arguments, which the ship's own Init(team)
    // would otherwise hide by name.
    static_cast<Unit&>(ship).Init();
    EXPECT_TRUE(ship.isAlive());
    // Twice the half second after which an armed gun is ready in the other tests, so a gun that is
    // still not ready was never armed.
    seconds(1.0);
    EXPECT_FALSE(Gun(ship, 0).ready) << "only the team form arms the weapons";
}

// ---------------------------------------------------------------- movement

struct MoveCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    Vec3 start;
    Vec3 direction; // one frame at moveSpeed 64 moves the ship by (x, 0, z)
    Vec3 expected;
};

class SpaceShipMoveTest : public SpaceShipTest, public ::testing::WithParamInterface<MoveCase> {};

// The bound is x -5..5, z -10..10.
TEST_P(SpaceShipMoveTest, MoveStaysInsideTheSceneBoundAndKeepsTheHeight) {
    const MoveCase c = GetParam();
    // The template's moveSpeed of 64 times a frame of 1/64 s gives 1, so the direction in the
    // table is also the distance moved.
    SpaceShip& ship = Ship();
    ship.transform().setPosition(c.start);
    frame();
    ship.Move(c.direction);
    const Vec3 p = ship.transform().position();
    EXPECT_FLOAT_EQ(p.x, c.expected.x);
    // The height stays at the starting value even when the direction has an upward part, as in
    // UpIgnored, where 3 stays 3 despite a y of 7.
    EXPECT_FLOAT_EQ(p.y, c.expected.y);
    EXPECT_FLOAT_EQ(p.z, c.expected.z);
}

// The new position is clamped on each axis separately. Left: x = -4 - 3 = -7 becomes -5, while z
// still moves to 1. Corner: 4 + 8 and 9 + 8 become 5 and 10. FromOutside shows that the position
// is clamped and not the step, as a zero direction still brings (9, -30) back to (5, -10).
INSTANTIATE_TEST_SUITE_P(
    Edges, SpaceShipMoveTest,
    ::testing::Values(MoveCase{"Inside", Vec3(0, kSceneHigh, 0), Vec3(1, 0, -2), Vec3(1, kSceneHigh, -2)},
                      MoveCase{"Left", Vec3(-4, kSceneHigh, 0), Vec3(-3, 0, 1), Vec3(-5, kSceneHigh, 1)},
                      MoveCase{"Right", Vec3(4, kSceneHigh, 0), Vec3(3, 0, -1), Vec3(5, kSceneHigh, -1)},
                      MoveCase{"Bottom", Vec3(1, kSceneHigh, -9), Vec3(1, 0, -4), Vec3(2, kSceneHigh, -10)},
                      MoveCase{"Top", Vec3(-1, kSceneHigh, 9), Vec3(-1, 0, 4), Vec3(-2, kSceneHigh, 10)},
                      MoveCase{"Corner", Vec3(4, kSceneHigh, 9), Vec3(8, 0, 8), Vec3(5, kSceneHigh, 10)},
                      MoveCase{"UpIgnored", Vec3(0, 3.0f, 0), Vec3(0, 7, 1), Vec3(0, 3.0f, 1)},
                      MoveCase{"FromOutside", Vec3(9, kSceneHigh, -30), Vec3(0, 0, 0), Vec3(5, kSceneHigh, -10)}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// One call of MoveTo with its speed, start, requested target and the position expected right after
// it.
struct MoveToCase {
    const char* name;
    float moveSpeed; // times 1/64 s is the easing fraction
    Vec3 start;
    Vec3 target;
    Vec3 expected;
};

class SpaceShipMoveToTest : public SpaceShipTest, public ::testing::WithParamInterface<MoveToCase> {};

TEST_P(SpaceShipMoveToTest, MoveToEasesTowardTheClampedPointOnThePlayPlane) {
    const MoveToCase c = GetParam();
    SpaceShip& ship = Ship();
    // Replaces the template's 64, so each case picks its own easing fraction: 16 gives 16/64 =
    // 0.25 per call.
    ship.moveSpeed = c.moveSpeed;
    ship.transform().setPosition(c.start);
    frame();
    ship.MoveTo(c.target);
    const Vec3 p = ship.transform().position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
}

// The target is clamped first and then approached by the fraction. QuarterToEdge: x 9 becomes 5,
// and 1 + (5 - 1) x 0.25 = 2; without the early clamp it would be 3. FasterStillLands: 640/64 = 10
// is limited to 1, so the ship does not shoot past. The target's own height is ignored and the
// ship's height eases too: Quarter drops by 1.0 from 5.5. Still has fraction 0, so even the height
// stays at 3.
INSTANTIATE_TEST_SUITE_P(
    Targets, SpaceShipMoveToTest,
    ::testing::Values(
        MoveToCase{"Lands", 64.0f, Vec3(0, 4.0f, 0), Vec3(2, 9.0f, 3), Vec3(2, kSceneHigh, 3)},
        MoveToCase{"FasterStillLands", 640.0f, Vec3(0, kSceneHigh, 0), Vec3(-2, 0, -3), Vec3(-2, kSceneHigh, -3)},
        MoveToCase{"NearestEdge", 64.0f, Vec3(0, kSceneHigh, 0), Vec3(20, 0, -40), Vec3(5, kSceneHigh, -10)},
        MoveToCase{"Quarter", 16.0f, Vec3(0, 5.5f, 0), Vec3(4, 0, 8), Vec3(1, 5.5f - 1.0f, 2)},
        MoveToCase{"QuarterToEdge", 16.0f, Vec3(1, kSceneHigh, 2), Vec3(9, 0, 2), Vec3(2, kSceneHigh, 2)},
        MoveToCase{"Still", 0.0f, Vec3(1, 3.0f, 2), Vec3(4, 0, 8), Vec3(1, 3.0f, 2)}),
    [](const ::testing::TestParamInfo<MoveToCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- banking

struct BankCase {
    // Used as the test name suffix, like the names in the movement tables.
    const char* name;
    float stepX;      // sideways movement per frame
    float targetRoll; // turningRotateAngle 30 x clamp(stepX x rotationOffset 2, -1, 1)
};

class SpaceShipBankTest : public SpaceShipTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(SpaceShipBankTest, SidewaysMovementBanksTheShipAndStoppingLevelsIt) {
    const BankCase c = GetParam();
    SpaceShip& ship = Ship();
    frame();
    float previous = 0.0f;
    // Each frame closes 5/64 of the remaining angle. After 90 frames about 0.07 percent is left,
    // or 0.02 degrees of a 30 degree bank, which fits the 0.05 tolerance below.
    for (int i = 0; i < 90; ++i) {
        // Banking reads the pose, not the bound: step freely along x.
        ship.transform().setPosition(ship.transform().position() + Vec3(c.stepX, 0.0f, 0.0f));
        frame();
        // The roll closes in on its target monotonically.
        const float roll = Roll(ship.transform().rotation());
        // Together the two checks demand an approach that neither overshoots the target nor falls
        // back; the small margins only absorb rounding.
        EXPECT_LE(std::abs(roll), std::abs(c.targetRoll) + 1e-3f);
        EXPECT_GE(std::abs(roll) + 1e-4f, std::abs(previous));
        previous = roll;
    }
    EXPECT_NEAR(Roll(ship.transform().rotation()), c.targetRoll, 0.05f);
    // The ship faces +Z all the while: banking only rolls it.
    EXPECT_NEAR(ship.transform().forward().z, 1.0f, 1e-4f);
    // No movement makes the target roll 0. Three seconds of the same easing leave practically
    // nothing of the bank.
    frames(192);
    // Compares the whole rotation with the identity, so a leftover yaw or pitch would be caught as
    // well as a leftover roll.
    EXPECT_NEAR(engine::angle(ship.transform().rotation(), engine::kQuatIdentity), 0.0f, 0.05f);
}

// The clamp is what separates slow from full. RightSlow: 0.05 x 2 = 0.1, times 30 is 3 degrees.
// RightFull: 0.5 x 2 = 1, exactly the limit. LeftFull: -0.8 x 2 = -1.6 is cut to -1, so the roll
// ends at -30 and not at -48.
INSTANTIATE_TEST_SUITE_P(Steps, SpaceShipBankTest,
                         ::testing::Values(BankCase{"RightSlow", 0.05f, 3.0f}, BankCase{"RightFull", 0.5f, 30.0f},
                                           BankCase{"LeftSlow", -0.1f, -6.0f}, BankCase{"LeftFull", -0.8f, -30.0f}),
                         [](const ::testing::TestParamInfo<BankCase>& info) { return std::string(info.param.name); });

TEST_F(SpaceShipTest, OneBankingStepInterpolatesByFrameTimeTimesRotateSpeed) {
    SpaceShip& ship = Ship();
    frame();
    ship.Move(Vec3(0.25f, 0.0f, 0.0f)); // a = 0.5: toward 15 degrees
    // Banking runs with the frame and compares positions, so the movement shows in the pose only
    // after this frame.
    frame();
    // One step covers 5/64 of the way from level to 15 degrees, about 1.17 degrees.
    const Quat expected = engine::slerp(engine::kQuatIdentity, engine::euler(0.0f, 0.0f, 15.0f), 5.0f / 64.0f);
    // This check allows 0.2 degrees for the full rotation; the roll check after it pins the same
    // step to 0.01.
    EXPECT_NEAR(engine::angle(ship.transform().rotation(), expected), 0.0f, 0.2f);
    EXPECT_NEAR(Roll(ship.transform().rotation()), 15.0f * 5.0f / 64.0f, 0.01f);
}

TEST_F(SpaceShipTest, DeactivationEndsTheBankingAndTheNextInitStartsItAgain) {
    SpaceShip& ship = Ship();
    // Returning the ship to its pool deactivates it, which has to stop the banking routine.
    KvObjectPoolManager::Unspawn(&ship.object());
    // Activated by hand and without Init, so nothing has restarted the routine.
    ship.object().setActive(true);
    ship.transform().setRotation(engine::euler(0.0f, 0.0f, 20.0f));
    // A running routine would bring 20 degrees down to about 0.1 in these 64 frames, so an
    // unchanged roll proves that none is running.
    frames(64);
    EXPECT_NEAR(Roll(ship.transform().rotation()), 20.0f, 1e-3f) << "no banking routine runs";
    ship.Init(Team::Player);
    frames(192);
    EXPECT_NEAR(engine::angle(ship.transform().rotation(), engine::kQuatIdentity), 0.0f, 0.05f);
}

// ---------------------------------------------------------------- fire

TEST_F(SpaceShipTest, HandFireShootsEveryReadyMountedWeapon) {
    SpaceShip& tpl = ShipTemplate({WeaponCarrierType::Center, WeaponCarrierType::LeftSide});
    // Shoot has to pass over a mount without a weapon, just as Init does.
    tpl.weaponCarriers.push_back({nullptr, WeaponCarrierType::Back, nullptr});
    SpaceShip& ship = Launch(tpl);
    EXPECT_FALSE(Gun(ship, 0).automaticShoot);
    ship.Shoot();
    EXPECT_EQ(Shots(), 0) << "not ready before one cooldown";
    seconds(0.5);
    EXPECT_EQ(Shots(), 0) << "manual weapons wait for the input";
    ship.Shoot();
    EXPECT_EQ(Shots(), 2);
    // Comes in the same frame as the shots before it, while both guns are cooling down, so the
    // count must stay at 2.
    ship.Shoot();
    EXPECT_EQ(Shots(), 2) << "a weapon that is not ready does nothing";
}

TEST_F(SpaceShipTest, WithAutomaticFireShootDoesNothingAndTheWeaponsFireByThemselves) {
    automatic(true);
    SpaceShip& ship = Ship();
    seconds(0.5);
    EXPECT_EQ(Shots(), 1);
    // With automatic fire on, the call must not add a shot to the one the gun has just fired by
    // itself.
    ship.Shoot();
    EXPECT_EQ(Shots(), 1);
    seconds(0.5);
    frame(); // the loop looks again one frame after the burst, then waits its cooldown
    EXPECT_EQ(Shots(), 2) << "one burst per cooldown";
}

TEST_F(SpaceShipTest, SwitchingAutomaticFireOnDuringARunLeavesTheShipAbleToFire) {
    SpaceShip& ship = Ship();
    seconds(0.5);
    // Only the setting changes, while the gun's own flag is still off. If Shoot went by the
    // setting alone, it would do nothing and the gun would not fire by itself either, leaving the
    // ship unable to shoot.
    automatic(true);
    ship.Shoot();
    EXPECT_EQ(Shots(), 1) << "its weapons still wait for the input until the next Init";
}

TEST_F(SpaceShipTest, UpdateAutomaticShootCopiesTheSettingIntoEveryWeapon) {
    SpaceShip& tpl = ShipTemplate({WeaponCarrierType::Center, WeaponCarrierType::Main});
    tpl.weaponCarriers.push_back({nullptr, WeaponCarrierType::Back, nullptr});
    SpaceShip& ship = Launch(tpl);
    automatic(true);
    // Pushes the setting into guns armed with manual fire, without a new Init; they then fire by
    // themselves after the usual wait.
    ship.UpdateAutomaticShoot();
    EXPECT_TRUE(Gun(ship, 0).automaticShoot);
    EXPECT_TRUE(Gun(ship, 1).automaticShoot);
    seconds(0.5);
    EXPECT_EQ(Shots(), 2);
}

// ---------------------------------------------------------------- mounts and pick-ups

struct CarrierCase {
    WeaponCarrierType asked;
    // Expected positions in weaponCarriers, in ascending order, since the vectors are compared
    // element by element.
    std::vector<int> indices;
};

class SpaceShipCarrierTest : public SpaceShipTest, public ::testing::WithParamInterface<CarrierCase> {};

TEST_P(SpaceShipCarrierTest, MountsAreSelectedByTypeAndSideTakesBothSides) {
    const CarrierCase c = GetParam();
    // Indices 0 to 5 in this order. LeftSide appears twice, so a lookup that stopped at the first
    // match would fail.
    SpaceShip& ship = Ship({WeaponCarrierType::Center, WeaponCarrierType::LeftSide, WeaponCarrierType::Side,
                            WeaponCarrierType::RightSide, WeaponCarrierType::Main, WeaponCarrierType::LeftSide});
    EXPECT_EQ(ship.GetWeaponCarriers(c.asked), c.indices);
}

// Asking for Side widens to LeftSide, Side and RightSide: 1, 2, 3 and 5. The reverse does not
// hold, as LeftSide gives 1 and 5 but not the plain Side mount 2. A type without mounts gives an
// empty list.
INSTANTIATE_TEST_SUITE_P(Types, SpaceShipCarrierTest,
                         ::testing::Values(CarrierCase{WeaponCarrierType::Side, {1, 2, 3, 5}},
                                           CarrierCase{WeaponCarrierType::LeftSide, {1, 5}},
                                           CarrierCase{WeaponCarrierType::RightSide, {3}},
                                           CarrierCase{WeaponCarrierType::Center, {0}},
                                           CarrierCase{WeaponCarrierType::Main, {4}},
                                           CarrierCase{WeaponCarrierType::Front, {}},
                                           CarrierCase{WeaponCarrierType::Back, {}}));

struct UnitPickCase {
    const char* name;
    PickerType type;
    int intValue;
    int healthBefore;
    int shieldBefore;
    int health; // after
    int shield; // after
    // Effects added by the pick-up alone; the one shown at Init is subtracted by the test.
    int shieldUpEffects;
    int score;
};

class SpaceShipUnitPickTest : public SpaceShipTest, public ::testing::WithParamInterface<UnitPickCase> {};

// The ship has health 100 and shield 50.
TEST_P(SpaceShipUnitPickTest, HealthShieldAndScorePickUps) {
    const UnitPickCase c = GetParam();
    SpaceShip& ship = Ship();
    controler->curHardLevel = 1;
    controler->levelUpKCCurrent = 1000;
    ship.curHealth = c.healthBefore;
    ship.curShield = c.shieldBefore;
    // Init has already shown the shield effect once for a ship with a shield, so the test measures
    // the difference.
    const int effectsBefore = ActiveCopies(*shieldUp);
    PickerInfo info;
    info.type = c.type;
    info.intValue = c.intValue;
    ship.AddNewPicker(info);
    EXPECT_EQ(ship.curHealth, c.health);
    EXPECT_EQ(ship.curShield, c.shield);
    EXPECT_EQ(ActiveCopies(*shieldUp) - effectsBefore, c.shieldUpEffects);
    EXPECT_EQ(controler->currentScore, c.score);
}

// Gains stop at the maximum: GainHPCapped is 90 + 25 = 115, cut to 100. The shield effect belongs
// to the step from 0 to something, so FullShieldFromNone shows it and FullShieldWhileUp does not.
// GainShieldNothing adds 0 to 0 and stays silent. Type 9 matches none of the types handled here
// and must change nothing.
INSTANTIATE_TEST_SUITE_P(
    Types, SpaceShipUnitPickTest,
    ::testing::Values(UnitPickCase{"FullHP", PickerType::FullHP, 0, 30, 10, 100, 10, 0, 0},
                      UnitPickCase{"FullShieldFromNone", PickerType::FullShield, 0, 30, 0, 30, 50, 1, 0},
                      UnitPickCase{"FullShieldWhileUp", PickerType::FullShield, 0, 30, 10, 30, 50, 0, 0},
                      UnitPickCase{"GainHP", PickerType::GainHP, 25, 30, 10, 55, 10, 0, 0},
                      UnitPickCase{"GainHPAtFull", PickerType::GainHP, 25, 100, 10, 100, 10, 0, 0},
                      UnitPickCase{"GainHPCapped", PickerType::GainHP, 25, 90, 10, 100, 10, 0, 0},
                      UnitPickCase{"GainShieldFromNone", PickerType::GainShield, 20, 30, 0, 30, 20, 1, 0},
                      UnitPickCase{"GainShieldCapped", PickerType::GainShield, 20, 30, 40, 30, 50, 0, 0},
                      UnitPickCase{"GainShieldNothing", PickerType::GainShield, 0, 30, 0, 30, 0, 0, 0},
                      UnitPickCase{"GainScore", PickerType::GainScore, 100, 30, 10, 30, 10, 0, 100},
                      UnitPickCase{"Unknown", static_cast<PickerType>(9), 100, 30, 10, 30, 10, 0, 0}),
    [](const ::testing::TestParamInfo<UnitPickCase>& info) { return std::string(info.param.name); });

// A plug-in pick-up's mount type, and which of the four mounts it has to reach.
struct PluginPickCase {
    WeaponCarrierType upWCT;
    std::vector<bool> upgraded; // per mount: Center, LeftSide, Side, RightSide
};

class SpaceShipPluginPickTest : public SpaceShipTest, public ::testing::WithParamInterface<PluginPickCase> {};

TEST_P(SpaceShipPluginPickTest, APlugInPickUpGoesIntoEveryWeaponOfTheSelectedMounts) {
    const PluginPickCase c = GetParam();
    SpaceShip& ship = Ship({WeaponCarrierType::Center, WeaponCarrierType::LeftSide, WeaponCarrierType::Side,
                            WeaponCarrierType::RightSide});
    PickerInfo info;
    info.type = PickerType::InstallWeaponPlugin;
    info.upWCT = c.upWCT;
    info.weaponPlugin = std::make_shared<WeaponPlugin>();
    info.weaponPlugin->pluginOverride = WeaponPluginType::Damage;
    // A damage plug-in adds this to the gun's hit value: 5 + 5 = 10 on the selected mounts, while
    // the others stay at 5.
    info.weaponPlugin->intValue = 5;
    info.weaponPlugin->timeUp = 3.0f;
    ship.AddNewPicker(info);
    for (std::size_t i = 0; i < 4; ++i) {
        Weapon& gun = Gun(ship, i);
        if (c.upgraded[i]) {
            ASSERT_EQ(gun.curPlugins.size(), 1u) << "mount " << i;
            // The guns share the pointer and not copies, so a change to the record would be seen
            // by each gun that holds it.
            EXPECT_EQ(gun.curPlugins[0], info.weaponPlugin) << "one and the same record";
            EXPECT_EQ(gun.hitPoint, 10);
        } else {
            EXPECT_TRUE(gun.curPlugins.empty()) << "mount " << i;
            EXPECT_EQ(gun.hitPoint, 5);
        }
    }
}

// The Side case reaches all three side mounts through the same selection rule as
// GetWeaponCarriers, and Back, which this ship lacks, reaches none.
INSTANTIATE_TEST_SUITE_P(Mounts, SpaceShipPluginPickTest,
                         ::testing::Values(PluginPickCase{WeaponCarrierType::Side, {false, true, true, true}},
                                           PluginPickCase{WeaponCarrierType::LeftSide, {false, true, false, false}},
                                           PluginPickCase{WeaponCarrierType::Center, {true, false, false, false}},
                                           PluginPickCase{WeaponCarrierType::Back, {false, false, false, false}}));

TEST_F(SpaceShipTest, PickUpsWithoutTheirPlugInOrWeaponChangeNothing) {
    SpaceShip& tpl = ShipTemplate({WeaponCarrierType::Center});
    tpl.weaponCarriers.push_back({nullptr, WeaponCarrierType::Center, nullptr});
    SpaceShip& ship = Launch(tpl);
    // weaponPlugin is left unset, so there is nothing to install; the second pick-up lacks its
    // newWeapon in the same way.
    PickerInfo plugin;
    plugin.type = PickerType::InstallWeaponPlugin;
    plugin.upWCT = WeaponCarrierType::Center;
    ship.AddNewPicker(plugin);
    PickerInfo change;
    change.type = PickerType::ChangeWeapon;
    change.upWCT = WeaponCarrierType::Center;
    ship.AddNewPicker(change);
    EXPECT_TRUE(Gun(ship, 0).curPlugins.empty());
    EXPECT_EQ(Gun(ship, 0).weaponName, "gun 0");
    // Exactly one warning per incomplete pick-up: neither is dropped silently nor reported twice.
    EXPECT_EQ(log().texts(LogLevel::Warning).size(), 2u);
    // A mount without a weapon among the selected ones is passed over.
    plugin.weaponPlugin = std::make_shared<WeaponPlugin>();
    plugin.weaponPlugin->timeUp = 1.0f;
    ship.AddNewPicker(plugin);
    EXPECT_EQ(Gun(ship, 0).curPlugins.size(), 1u);
}

TEST_F(SpaceShipTest, AWeaponChangeCopiesTheNewValuesAndKeepsTheMountsOwnState) {
    SpaceShip& ship = Ship({WeaponCarrierType::Center, WeaponCarrierType::Main});
    // Gives the guns time to become ready, so that the later check on `ready` shows the state
    // surviving the change.
    seconds(0.5);
    Weapon& center = Gun(ship, 0);
    // Remembered before the change, because afterwards there would be nothing to compare the
    // muzzle with.
    engine::Transform* muzzle = center.shootPoint.get();
    Weapon& other = OtherWeapon();
    PickerInfo info;
    info.type = PickerType::ChangeWeapon;
    info.upWCT = WeaponCarrierType::Center;
    info.newWeapon = &other;
    ship.AddNewPicker(info);
    EXPECT_EQ(center.weaponName, "spread gun");
    EXPECT_EQ(center.weaponType, WeaponType::ShootObject);
    EXPECT_EQ(center.shootObject.get(), otherShot);
    EXPECT_EQ(center.numPerShoot, 3);
    EXPECT_FLOAT_EQ(center.perShootDelay, 0.05f);
    EXPECT_FLOAT_EQ(center.bulletSpeed, 30.0f);
    EXPECT_FLOAT_EQ(center.shootShifting, 10.0f);
    EXPECT_EQ(center.hitPoint, 10);
    EXPECT_TRUE(center.igroneShield);
    EXPECT_FLOAT_EQ(center.cooldown, 1.25f);
    EXPECT_EQ(center.shootSound.get(), other.shootSound.get());
    EXPECT_FLOAT_EQ(center.timeUp, 2.0f);
    EXPECT_TRUE(center.continueHit);
    EXPECT_EQ(center.continueDamage, 4);
    EXPECT_FLOAT_EQ(center.scanTargetRange, 12.0f);
    // From here on the values belong to the mount and not to the weapon type: muzzle, readiness,
    // fire mode and target layers must survive the change.
    EXPECT_EQ(center.shootPoint.get(), muzzle) << "keeps its own muzzle";
    EXPECT_TRUE(center.ready);
    EXPECT_FALSE(center.automaticShoot);
    EXPECT_EQ(center.mTargetLayer, engine::LayerMask::of({kEnemyLayer}));
    EXPECT_EQ(Gun(ship, 1).weaponName, "gun 1") << "other mount types are left alone";
    // The new projectile template is now pooled, one burst's worth.
    EXPECT_EQ(KvObjectPoolManager::GetList(&otherShot->object()).size(), 3u);
}

TEST_F(SpaceShipTest, AWeaponChangeCarriesRunningPlugInsOverToTheNewValues) {
    SpaceShip& ship = Ship();
    Weapon& gun = Gun(ship, 0);
    auto plugin = std::make_shared<WeaponPlugin>();
    plugin->pluginOverride = WeaponPluginType::Damage;
    plugin->intValue = 20;
    plugin->timeUp = 0.5f;
    // Raises the gun's 5 by 20 to 25 until the plug-in runs out after 0.5 s.
    gun.InstallPlugin(plugin);
    EXPECT_EQ(gun.hitPoint, 25);
    // The base value becomes 10 while the plug-in is still running, so the gun must show 10 + 20 =
    // 30.
    ship.ChangeWeapon(&OtherWeapon(), WeaponCarrierType::Center);
    EXPECT_EQ(gun.hitPoint, 30) << "the plug-in now raises the new value";
    ASSERT_EQ(gun.curPlugins.size(), 1u);
    EXPECT_EQ(gun.curPlugins[0], plugin);
    // Longer than the plug-in's 0.5 s. Expiry has to give 30 - 20 = 10; putting back a value saved
    // at installation would wrongly bring back the old 5.
    seconds(1.0);
    EXPECT_TRUE(gun.curPlugins.empty());
    EXPECT_EQ(gun.hitPoint, 10) << "and its expiry takes back only what it added";
}

TEST_F(SpaceShipTest, InstallWeaponPutsAnUnarmedCopyOnTheMountsPoseObject) {
    SpaceShip& tpl = ShipTemplate({WeaponCarrierType::Center, WeaponCarrierType::Main}, false);
    SpaceShip& ship = Launch(tpl);
    Weapon& other = OtherWeapon();
    ship.InstallWeapon(&other, 1);
    Weapon* mounted = ship.weaponCarriers[1].weapon.get();
    ASSERT_NE(mounted, nullptr);
    EXPECT_EQ(&mounted->object(), &ship.weaponCarriers[1].transform->object());
    // The mount's own transform serves as the muzzle, not the one of the weapon template.
    EXPECT_EQ(mounted->shootPoint.get(), ship.weaponCarriers[1].transform.get());
    EXPECT_EQ(mounted->weaponName, "spread gun");
    EXPECT_EQ(mounted->numPerShoot, 3);
    EXPECT_EQ(ship.weaponCarriers[0].weapon.get(), nullptr);
    // Longer than the copied cooldown of 1.25 s, so an armed gun would be ready by now.
    seconds(2.0);
    EXPECT_FALSE(mounted->ready) << "not armed";
    // Installing again reuses the behaviour already there.
    ship.InstallWeapon(&other, 1);
    // The same pointer means that no second Weapon component was added to the mount object.
    EXPECT_EQ(ship.weaponCarriers[1].weapon.get(), mounted);
    // Index 2 is one past the two mounts, and the call after it has a null weapon; each is refused
    // with one error.
    ship.InstallWeapon(&other, 2);
    ship.InstallWeapon(nullptr, 0);
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 2u);
}

TEST_F(SpaceShipTest, UninstallWeaponRemovesTheBehaviourFromTheMount) {
    SpaceShip& ship = Ship({WeaponCarrierType::Center});
    // Fetched before the removal; the mount object itself stays and only loses its Weapon.
    engine::Object& mountObject = ship.weaponCarriers[0].transform->object();
    ship.UninstallWeapon(0);
    EXPECT_EQ(ship.weaponCarriers[0].weapon.get(), nullptr);
    // The carrier's reference is already null, but the component itself is looked up only after a
    // frame has passed.
    frame();
    EXPECT_EQ(mountObject.getComponent<Weapon>(), nullptr);
    // Uninstalling from an empty but existing mount is accepted quietly. Only the index -1 logs an
    // error, hence the count of one.
    ship.UninstallWeapon(0);
    ship.UninstallWeapon(-1);
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 1u);
    ship.Shoot();
    EXPECT_EQ(Shots(), 0);
}

TEST_F(SpaceShipTest, ACollectedPickUpHandsItsEffectToTheShip) {
    SpaceShip& ship = Ship();
    ship.curHealth = 40;
    Picker& tpl = UnitTemplate<Picker>("Heal", 1);
    tpl.type = PickerType::GainHP;
    tpl.intValue = 25;
    KvObjectPoolManager::New(&tpl.object(), 1);
    // 0.3 units from the ship at the origin, close enough for the two to touch.
    Picker& pick = Start<Picker>(tpl.object(), Vec3(0.3f, kSceneHigh, 0.0f));
    EXPECT_FALSE(pick.object().activeSelf()) << "collected in its first contact pass";
    // 40 + 25 = 65, still below the maximum of 100, so the full gain is visible.
    EXPECT_EQ(ship.curHealth, 65);
    EXPECT_FALSE(log().contains(LogLevel::Error, "OHHH,bad layer!!"));
}

// ---------------------------------------------------------------- damage and death

TEST_F(SpaceShipTest, DamageWorksAsForAnyUnitAndTheDebugHitCostsFive) {
    SpaceShip& ship = Ship();
    ship.ApplyDamage(20, false, false);
    EXPECT_EQ(ship.curShield, 30);
    // Piercing damage skips the shield: health goes from 100 to 60 while the shield keeps its 30.
    ship.ApplyDamage(40, true, false);
    EXPECT_EQ(ship.curHealth, 60);
    ship.DebugTest();
    // The shield drops from 30 to 25, so the debug hit is an ordinary one that does not pierce.
    EXPECT_EQ(ship.curShield, 25);
}

TEST_F(SpaceShipTest, TheShipsDeathEndsTheGame) {
    SpaceShip& ship = Ship();
    // Sets a state other than GameOver first, so the check below can only pass through the ship's
    // death.
    controler->SetGameState(GameState::Playing);
    ship.ApplyDamage(1000, true, false);
    EXPECT_EQ(controler->GetGameState(), GameState::GameOver);
    EXPECT_FALSE(ship.object().activeSelf());
    EXPECT_FALSE(ship.isAlive());
}

TEST_F(SpaceShipTest, TheGameControllerStartsTheShipForThePlayer) {
    automatic(true);
    SpaceShip& tpl = ShipTemplate({WeaponCarrierType::Center});
    KvObjectPoolManager::New(&tpl.object(), 1);
    engine::Object& born = world().createObject("Born");
    born.transform().setPosition(Vec3(0.0f, kSceneHigh, -8.0f));
    // Takes the pooled copy, places it at the given transform and starts it for the player. The
    // test never calls Init itself, so the team, layer and shot checked below come from this call.
    SpaceShip* ship = GameControler::StartGame(&tpl, &born.transform(), 0);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(GameControler::GetPlayerShip(), &ship->object());
    EXPECT_EQ(ship->team, Team::Player);
    EXPECT_EQ(ship->object().layer(), kPlayerLayer);
    EXPECT_EQ(ship->transform().position(), Vec3(0.0f, kSceneHigh, -8.0f));
    seconds(0.5);
    EXPECT_EQ(Shots(), 1);
}

} // namespace
