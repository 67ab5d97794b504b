/*
 * Checks pick-ups from hand-out to collection: the kinds of movement, contact with ships and with
 * other shapes, and the record passed to the collector. The templates carry a self-init component,
 * so taking a copy from its pool starts it without an explicit Init call, and its first pass runs
 * before Take returns. Whatever that pass depends on, such as the ship to home in on or a shape
 * within reach, must therefore exist beforehand. Ships start at half health so that a healing
 * effect can be measured.
 */
#include <memory>

#include <gtest/gtest.h>

#include "game/Scripts/Tools/KvPickerSelfInit.h"
#include "game/Scripts/UnitsCore/Picker.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"
#include "tests/game/UnitsCore/UnitTestScene.h"

using engine::Vec3;

namespace {

class PickerTest : public unittest::UnitScene {
protected:
    // The caller may change further fields of the returned template, but has to do so before
    // making the pool, because the copies take their values from it. The yaw range of 150 to 210
    // degrees is centred on 180, which faces world -Z.
    Picker& PickupTemplate(PickerMovementType movement) {
        Picker& tpl = UnitTemplate<Picker>("Pickup", 1);
        tpl.movementType = movement;
        tpl.moveSpeed = 2.0f;
        tpl.rotSpeed = 2.0f;
        tpl.minCVAngle = 150.0f;
        tpl.maxCVAngle = 210.0f;
        tpl.straightDir = Vec3(0, 0, -1);
        boom = &EffectTemplate("Sparkle");
        tpl.deadEffect = boom;
        // Starts the pick-up when its copy is handed out; this is why the tests call Take and
        // never Init on a pick-up.
        tpl.object().addComponent<KvPickerSelfInit>();
        return tpl;
    }
    engine::Object* boom = nullptr;
};

TEST_F(PickerTest, HandOutStartsThePickup) {
    Picker& tpl = PickupTemplate(PickerMovementType::None);
    KvObjectPoolManager::New(&tpl.object(), 1);
    Picker& pick = Take<Picker>(tpl.object(), Vec3(1, 0, 1));
    EXPECT_TRUE(pick.isAlive());
    EXPECT_EQ(pick.object().layer(), unittest::kPickerLayer);
    EXPECT_FLOAT_EQ(pick.radis, 0.5f);
    EXPECT_EQ(pick.GetCurHealth(), 1);
    // Enabled again (taken from the pool again), it starts again.
    KvObjectPoolManager::Unspawn(&pick.object());
    // The pool was made with one copy and that one has just been returned, so the same address
    // must come back, alive again.
    EXPECT_EQ(&Take<Picker>(tpl.object(), Vec3(2, 0, 2)), &pick);
    EXPECT_TRUE(pick.isAlive());
}

TEST_F(PickerTest, CopiesMadeAheadDoNotStartAtTheTemplatesPlace) {
    Picker& tpl = PickupTemplate(PickerMovementType::None);
    // Lies at the origin, where the template is. A copy that ran its first pass while the pool was
    // being made would touch it, log the error and play the effect.
    BareShape(engine::kVec3Zero, unittest::kPlayerLayer, "ShipAtOrigin");
    KvObjectPoolManager::New(&tpl.object(), 3);
    EXPECT_FALSE(log().contains(engine::LogLevel::Error, "OHHH,bad layer!!"));
    EXPECT_EQ(ActiveCopies(*boom), 0);
    for (const auto& copy : KvObjectPoolManager::GetList(&tpl.object()))
        EXPECT_FALSE(copy->getComponent<Picker>()->isAlive());
}

TEST_F(PickerTest, SelfInitFindsThePickerAndKeepsIt) {
    Picker& tpl = PickupTemplate(PickerMovementType::None);
    KvObjectPoolManager::New(&tpl.object(), 1);
    Picker& pick = Take<Picker>(tpl.object(), Vec3(4, 0, 4));
    auto* self = pick.object().getComponent<KvPickerSelfInit>();
    ASSERT_NE(self, nullptr);
    // The component was added to the template without a picker set, so it has to find the one on
    // its own copy, not the template's.
    EXPECT_EQ(self->picker.get(), &pick);
}

TEST_F(PickerTest, NoneStaysWhereItIs) {
    Picker& tpl = PickupTemplate(PickerMovementType::None);
    KvObjectPoolManager::New(&tpl.object(), 1);
    Picker& pick = Take<Picker>(tpl.object(), Vec3(1, 0, 1));
    // Position is compared exactly, not within a tolerance: with no movement nothing may be added,
    // not even a rounding error.
    frames(30);
    EXPECT_EQ(pick.transform().position(), Vec3(1, 0, 1));
}

TEST_F(PickerTest, StraightDriftAlongItsOwnAxesAtThePlayPlane) {
    Picker& tpl = PickupTemplate(PickerMovementType::Straight);
    // The length of the direction counts as a factor: 2 x moveSpeed 2 = 4 units per second, so
    // half a second covers 2 units.
    tpl.straightDir = Vec3(0, 0, -2); // not normalised: twice as fast
    KvObjectPoolManager::New(&tpl.object(), 1);
    // Turned a quarter right: its own -Z is world -X.
    Picker& pick = Take<Picker>(tpl.object(), Vec3(0, 4, 0), engine::euler(0, 90, 0));
    // Read before a frame has run, so the height can only have come from the pass inside Take. The
    // copy was handed out at y = 4.
    const Vec3 afterFirstPass = pick.transform().position();
    EXPECT_FLOAT_EQ(afterFirstPass.y, unittest::kSceneHigh); // first pass at once
    frames(32);
    const Vec3 p = pick.transform().position();
    EXPECT_NEAR(p.x, -2.0f * 2.0f * (32.0f / 64.0f), 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, unittest::kSceneHigh);
}

TEST_F(PickerTest, HomingWithoutAShipDoesNotMoveButStillCollects) {
    Picker& tpl = PickupTemplate(PickerMovementType::MoveToPlayer);
    KvObjectPoolManager::New(&tpl.object(), 1);
    Picker& pick = Take<Picker>(tpl.object(), Vec3(0, 0, 5));
    frames(30);
    EXPECT_EQ(pick.transform().position(), Vec3(0, 0, 5));
    // Placed half a unit away once the pick-up has been idle for 30 frames. Contact is looked for
    // in each pass, whether or not there is a ship to home in on.
    BareShape(Vec3(0, 0, 5.5f), unittest::kPlayerLayer, "Hull");
    frame();
    EXPECT_FALSE(pick.object().activeSelf());
}

TEST_F(PickerTest, ContactWithSomethingThatIsNoShipLogsAndDiesWithoutScore) {
    Picker& tpl = PickupTemplate(PickerMovementType::Straight);
    tpl.deadSound = Clip("pling");
    tpl.gainScore = true;
    tpl.scoreGainValue = 50;
    KvObjectPoolManager::New(&tpl.object(), 1);
    // Two shapes on the player's layer, neither of them a ship, both in reach at once. Each logs
    // its own error, but the pick-up dies once: one effect, one sound.
    BareShape(Vec3(0, 0, 0), unittest::kPlayerLayer, "Hull");
    BareShape(Vec3(0.1f, 0, 0), unittest::kPlayerLayer, "Wing");
    // Spawned within reach: collected by the first pass inside Init, so no drift starts.
    Picker& pick = Take<Picker>(tpl.object(), Vec3(0, 0, 0.8f));
    EXPECT_FALSE(pick.object().activeSelf());
    EXPECT_EQ(log().texts(engine::LogLevel::Error).size(), 2u);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "OHHH,bad layer!!"));
    EXPECT_EQ(ActiveCopies(*boom), 1);
    EXPECT_EQ(Played("pling"), 1u);
    EXPECT_EQ(GameControler::GetKillCount(), 0);
    // The template would give 50 points, so 0 shows that being collected does not count as a kill.
    EXPECT_EQ(GameControler::GetScore(), 0);
    frames(5);
    // The dead copy rests at the origin. A straight drift started after the death would have
    // carried it away during these frames.
    EXPECT_EQ(pick.transform().position(), engine::kVec3Zero);
}

TEST_F(PickerTest, PickerInfoHandsAFreshPluginRecordPerCollection) {
    Picker& tpl = PickupTemplate(PickerMovementType::None);
    tpl.type = PickerType::InstallWeaponPlugin;
    tpl.intValue = 7;
    tpl.timeUp = 3.5f;
    tpl.upWCT = WeaponCarrierType::LeftSide;
    tpl.weaponPlugin = std::make_shared<WeaponPlugin>();
    tpl.weaponPlugin->pluginOverride = WeaponPluginType::Damage;
    tpl.weaponPlugin->timeUp = 5.0f;
    KvObjectPoolManager::New(&tpl.object(), 2);
    // Both copies lie away from the origin with nothing near them, so the records are asked for
    // directly and no collection interferes.
    Picker& a = Take<Picker>(tpl.object(), Vec3(5, 0, 5));
    Picker& b = Take<Picker>(tpl.object(), Vec3(6, 0, 5));

    const PickerInfo first = a.GetPickerInfo();
    // Asked twice without a collection in between, to show that the call itself makes the new
    // record.
    const PickerInfo second = a.GetPickerInfo();
    EXPECT_EQ(first.type, PickerType::InstallWeaponPlugin);
    EXPECT_EQ(first.intValue, 7);
    EXPECT_FLOAT_EQ(first.timeUp, 3.5f);
    EXPECT_EQ(first.upWCT, WeaponCarrierType::LeftSide);
    ASSERT_NE(first.weaponPlugin, nullptr);
    ASSERT_NE(second.weaponPlugin, nullptr);
    // Each collection gets a record of its own, made from the pick-up's values, which are
    // never spent.
    EXPECT_NE(first.weaponPlugin, second.weaponPlugin);
    EXPECT_NE(first.weaponPlugin, a.weaponPlugin);
    EXPECT_EQ(first.weaponPlugin->pluginOverride, WeaponPluginType::Damage);
    EXPECT_FLOAT_EQ(first.weaponPlugin->timeUp, 5.0f);
    // Writes through the pointer that was handed out. If it shared the pick-up's record, the next
    // call would return -1 instead of 5.
    first.weaponPlugin->timeUp = -1.0f; // spent by the weapons
    EXPECT_FLOAT_EQ(a.GetPickerInfo().weaponPlugin->timeUp, 5.0f);
    // Each copy has its own record, copied from the template's.
    EXPECT_NE(a.weaponPlugin, b.weaponPlugin);
    // The field is a shared pointer, so a plain member copy would leave template and copies with
    // one record between them; the addresses must differ.
    EXPECT_NE(a.weaponPlugin, tpl.weaponPlugin);
    EXPECT_FLOAT_EQ(b.weaponPlugin->timeUp, 5.0f);
}

class PickerShipTest : public PickerTest {
protected:
    // A player's ship at `at`, started for the player's team and down to half its health.
    SpaceShip& Ship(engine::Vec3 at) {
        // The counter gives each ship a template name of its own, and each template gets its own
        // pool, so a test can have several ships at once.
        SpaceShip& tpl = UnitTemplate<SpaceShip>("Ship" + std::to_string(ships_++), 100);
        KvObjectPoolManager::New(&tpl.object(), 1);
        SpaceShip& ship = Take<SpaceShip>(tpl.object(), at);
        // Unlike the pick-ups, a ship is started by hand after it is taken. The damage has to
        // follow, so that it comes off the full 100 and leaves 50.
        ship.Init(Team::Player);
        ship.ApplyDamage(50, true, false);
        return ship;
    }

private:
    int ships_ = 0;
};

TEST_F(PickerShipTest, ShipWithinReachCollectsTheEffect) {
    SpaceShip& ship = Ship(Vec3(0, 0, 0));
    Picker& tpl = PickupTemplate(PickerMovementType::None);
    tpl.type = PickerType::FullHP;
    tpl.gainScore = true;
    tpl.scoreGainValue = 10;
    KvObjectPoolManager::New(&tpl.object(), 1);
    // 3 units away, out of reach: the two frames that follow must leave the ship at 50 before the
    // pick-up is moved in.
    Picker& pick = Take<Picker>(tpl.object(), Vec3(0, 0, 3));
    frames(2);
    EXPECT_EQ(ship.GetCurHealth(), 50);
    // Moved by hand because this kind does not move by itself; the next pass finds the ship within
    // reach.
    pick.transform().setPosition(Vec3(0, 0, 0.9f));
    frame();
    EXPECT_EQ(ship.GetCurHealth(), 100);
    EXPECT_FALSE(pick.object().activeSelf());
    EXPECT_EQ(ActiveCopies(*boom), 1);
    EXPECT_EQ(GameControler::GetKillCount(), 0);
    // The template offers 10 points, yet a proper collection gives none.
    EXPECT_EQ(GameControler::GetScore(), 0);
    EXPECT_FALSE(log().contains(engine::LogLevel::Error, "OHHH,bad layer!!"));
}

TEST_F(PickerShipTest, TwoShipsEachReceiveTheEffectAndThePickupDiesOnce) {
    SpaceShip& left = Ship(Vec3(-0.5f, 0, 0));
    SpaceShip& right = Ship(Vec3(0.5f, 0, 0));
    Picker& tpl = PickupTemplate(PickerMovementType::None);
    tpl.type = PickerType::GainHP;
    tpl.intValue = 10;
    KvObjectPoolManager::New(&tpl.object(), 1);
    // The ships stand at x = -0.5 and 0.5, both within reach of the first pass, so everything is
    // settled when Take returns. Each goes from 50 to 60; the pass may not end at the first ship,
    // nor die once per ship.
    Picker& pick = Take<Picker>(tpl.object(), Vec3(0, 0, 0.2f));
    EXPECT_FALSE(pick.object().activeSelf());
    EXPECT_EQ(left.GetCurHealth(), 60);
    EXPECT_EQ(right.GetCurHealth(), 60);
    EXPECT_EQ(ActiveCopies(*boom), 1);
}

TEST_F(PickerShipTest, HomingPickupFindsThePlayersShip) {
    SpaceShip& ship = Ship(Vec3(0, unittest::kSceneHigh, 0));
    // Set before the pick-up is taken, because the homing drift looks for its ship when the
    // pick-up starts. The ship stands at the height of the play plane, where the pick-up moves.
    controler->mPlayerShip = &ship;
    Picker& tpl = PickupTemplate(PickerMovementType::MoveToPlayer);
    tpl.type = PickerType::FullHP;
    tpl.moveSpeed = 3.0f;
    tpl.rotSpeed = 4.0f;
    KvObjectPoolManager::New(&tpl.object(), 1);
    Picker& pick = Take<Picker>(tpl.object(), Vec3(3, 0, 8));
    // This local hides the helper frames() inside the test, so the loop steps with frame(). The
    // limit of 640 frames is 10 s and keeps a pick-up that circles its target from hanging the
    // test.
    int frames = 0;
    while (pick.object().activeSelf() && frames < 64 * 10) {
        frame();
        ++frames;
    }
    EXPECT_LT(frames, 64 * 10);
    EXPECT_EQ(ship.GetCurHealth(), 100);
}

TEST_F(PickerShipTest, PluginRecordIsFreshAtEveryCollectionOfAReusedCopy) {
    SpaceShip& ship = Ship(Vec3(0, 0, 0));
    Picker& tpl = PickupTemplate(PickerMovementType::None);
    tpl.type = PickerType::InstallWeaponPlugin;
    tpl.weaponPlugin = std::make_shared<WeaponPlugin>();
    tpl.weaponPlugin->pluginOverride = WeaponPluginType::BulletSpeed;
    tpl.weaponPlugin->timeUp = 2.0f;
    KvObjectPoolManager::New(&tpl.object(), 1);
    Picker& pick = Take<Picker>(tpl.object(), Vec3(0, 0, 5));
    // Brings the copy into reach after its start, so the collection happens in the next frame and
    // not inside Take.
    pick.transform().setPosition(Vec3(0, 0, 0.5f));
    frame();
    EXPECT_FALSE(pick.object().activeSelf());
    // Installing a plug-in is not a healing effect, so the ship stays at the 50 it started with.
    EXPECT_EQ(ship.GetCurHealth(), 50);
    // The pick-up's own record is never handed out, so nothing spends it.
    EXPECT_FLOAT_EQ(pick.weaponPlugin->timeUp, 2.0f);
    // The same copy, handed out again, gives the full time again.
    ASSERT_EQ(&Take<Picker>(tpl.object(), Vec3(0, 0, 5)), &pick);
    const PickerInfo again = pick.GetPickerInfo();
    ASSERT_NE(again.weaponPlugin, nullptr);
    EXPECT_FLOAT_EQ(again.weaponPlugin->timeUp, 2.0f);
    EXPECT_NE(again.weaponPlugin, pick.weaponPlugin);
}

// The homing drift on its own, aimed at any pose (the pick-up starts it only toward the
// player's ship).
class HomingProbe : public Picker {
public:
    using Picker::UpdateMoveToPlayer;
    // Names Picker as the base, so the probe keeps what Picker describes; the using line above
    // makes the routine callable from the test.
    static void describe(engine::Schema<HomingProbe>& s) { s.base<Picker>(); }
};

TEST_F(PickerTest, HomingDriftTurnsTowardsItsTargetAtThePlayPlane) {
    // The routine is given a transform, so a bare shape will do as the target and no real ship is
    // needed.
    engine::Object& ship = BareShape(Vec3(0, 0, 0), unittest::kEnemyLayer, "Ship");
    HomingProbe& pick = world().createObject("Homing").addComponent<HomingProbe>();
    pick.transform().setPosition(Vec3(4, 0, 10));
    pick.moveSpeed = 3.0f;
    pick.rotSpeed = 2.0f;
    pick.minCVAngle = 150.0f;
    pick.maxCVAngle = 210.0f;
    // The component is added to a plain object and not initialised, so this routine is what moves
    // it. The fields it reads have to be set before this call, which already runs the first pass.
    pick.startRoutine(pick.UpdateMoveToPlayer(&ship.transform()));
    // First pass: a drawn yaw, no pitch or roll; no time has passed yet, so no turn or move.
    const engine::Vec3 angles = engine::eulerAngles(pick.transform().rotation());
    EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-3f);
    EXPECT_GE(angles.y, 150.0f - 1e-3f);
    EXPECT_LE(angles.y, 210.0f + 1e-3f);
    EXPECT_FLOAT_EQ(pick.transform().position().y, unittest::kSceneHigh);
    // One frame: slerp by rotSpeed x frame time towards the look at the ship, then a step ahead.
    const engine::Quat before = pick.transform().rotation();
    // Position and rotation are saved before the step, because the look direction is taken from
    // where the pick-up was, not from where it ends up.
    const Vec3 from = pick.transform().position();
    frame();
    const engine::Quat look = engine::lookRotation(ship.transform().position() - from);
    // The share of the turn is 2 x 1/64 = 0.03125, about 3 percent of the remaining angle in each
    // frame.
    const engine::Quat expected = engine::slerp(before, look, 2.0f / 64.0f);
    EXPECT_LT(engine::angle(expected, pick.transform().rotation()), 0.2f);
    const Vec3 step = pick.transform().position() - from;
    // The step follows the rotation after the turn, 3/64 of a unit along its forward direction;
    // using `before` here would give a slightly different x.
    EXPECT_NEAR(step.x, (engine::rotate(expected, engine::kVec3Forward) * (3.0f / 64.0f)).x, 1e-4f);
    // It closes in, and stays on the play plane.
    seconds(3.0);
    // It starts almost 11 units away and covers 9 units of path in 3 s. Ending within 5 leaves
    // room for the curve of the turn, whichever yaw was drawn.
    EXPECT_LT(glm::length(pick.transform().position() - Vec3(0, unittest::kSceneHigh, 0)), 5.0f);
    EXPECT_FLOAT_EQ(pick.transform().position().y, unittest::kSceneHigh);
}

TEST_F(PickerTest, DropThatNamesItselfDoesNotMultiplyWithoutEnd) {
    Picker& tpl = PickupTemplate(PickerMovementType::None);
    // The template lists itself as its own drop. The pool must still hold exactly the 2 copies
    // asked for, which fails if preparing the drop adds further copies to the same pool.
    tpl.pickersOnDead.push_back({1, 1, &tpl});
    KvObjectPoolManager::New(&tpl.object(), 2);
    EXPECT_EQ(KvObjectPoolManager::GetList(&tpl.object()).size(), 2u);
}

TEST_F(PickerTest, ClearObjectByMessage) {
    Picker& tpl = PickupTemplate(PickerMovementType::Straight);
    KvObjectPoolManager::New(&tpl.object(), 1);
    Picker& pick = Take<Picker>(tpl.object(), Vec3(0, 0, 5));
    EXPECT_TRUE(pick.object().sendMessage("CLEAROBJECT"));
    EXPECT_FALSE(pick.object().activeSelf());
    // Clearing plays no effect, unlike a collection.
    EXPECT_EQ(ActiveCopies(*boom), 0);
    frames(3);
    // The straight drift was running when the message came. It must have ended with the copy, or
    // the idle copy would slide away from the origin.
    EXPECT_EQ(pick.transform().position(), engine::kVec3Zero);
}

} // namespace
