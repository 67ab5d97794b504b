/*
 * Checks the life cycle shared by units: pooled creation, start, damage to shield and health,
 * shield regeneration, and the two ways a life ends. Templates are filled in first and then
 * pooled, and Start hands out a running copy, because settings made after pooling would miss that
 * copy. Death through Dead or ApplyDamage brings effects, score and drops, while CLEAROBJECT
 * returns the unit silently. The regeneration tests count frames of 1/64 s, so their numbers
 * depend on when the routine begins each wait. Expected values come from the start settings,
 * mostly by plain arithmetic.
 */
#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/Scripts/Tools/KvPickerSelfInit.h"
#include "game/Scripts/UnitsCore/Picker.h"
#include "game/Scripts/UnitsCore/Unit.h"
#include "tests/game/UnitsCore/UnitTestScene.h"

using engine::Vec3;
using unittest::UnitScene;

namespace {

// ---------------------------------------------------------------- damage

struct DamageCase {
    // Names the generated test and is also what PrintTo shows on a failure.
    const char* name;
    // Maximum values set on the template; the copy starts with them, except that a negative shield
    // starts at 0.
    int health, shield;
    int point;
    bool pierce;
    int wantHealth, wantShield;
    // Death is read from the object being inactive, as a dead unit goes back to its pool.
    bool wantDead;
    bool wantLostEffect;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// DamageCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class UnitDamage : public UnitScene, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(UnitDamage, SplitsBetweenShieldAndHealth) {
    const DamageCase& c = GetParam();
    Unit& tpl = UnitTemplate("Target", c.health, c.shield);
    engine::Object& lost = EffectTemplate("ShieldLost");
    // A child of the template, so the copy gets its own bubble; the checks below look at the
    // copy's shieldObject and not at this one.
    engine::Object& shieldObject = world().createTemplate("ShieldBubble", &tpl.object());
    tpl.shieldObject = &shieldObject;
    tpl.shieldLostEff = &lost;
    KvObjectPoolManager::New(&tpl.object(), 1);
    Unit& unit = Start<Unit>(tpl.object(), Vec3(3, 0, 4));
    // Confirms the starting shield, including the case of -5, before the damage is judged.
    ASSERT_EQ(unit.GetCurShield(), std::max(c.shield, 0));

    unit.ApplyDamage(c.point, c.pierce, false);

    EXPECT_EQ(unit.GetCurHealth(), c.wantHealth);
    EXPECT_EQ(unit.GetCurShield(), c.wantShield);
    EXPECT_EQ(!unit.object().activeSelf(), c.wantDead);
    EXPECT_EQ(ActiveCopies(lost), c.wantLostEffect ? 1 : 0);
    // Covers both a broken shield and a death. Units that never had a shield are left out, since
    // their bubble was not switched on or off by a change of the shield.
    if (c.wantShield == 0 && c.shield > 0) {
        EXPECT_FALSE(unit.shieldObject->activeSelf());
    }
    if (c.wantShield > 0) {
        EXPECT_TRUE(unit.shieldObject->activeSelf());
    }
}

// Ordinary damage goes to the shield first and the rest to health. OverflowLeavesOne: 29 - 10 =
// 19, and 20 - 19 = 1. One point more equals shield plus health and kills, which also takes the
// shield to 0 but shows no lost effect, since that effect is for a unit that survives. Piercing
// compares with health alone, so 19 leaves 1 and 20 kills. INT_MAX must kill without wrapping
// round, and negative damage must not heal.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitDamage,
    ::testing::Values(
        DamageCase{"ShieldTakesAll", 20, 10, 4, false, 20, 6, false, false},
        DamageCase{"EqualToShieldBreaksIt", 20, 10, 10, false, 20, 0, false, true},
        DamageCase{"OverflowLeavesOne", 20, 10, 29, false, 1, 0, false, true},
        DamageCase{"ShieldPlusHealthKills", 20, 10, 30, false, 0, 0, true, false},
        DamageCase{"PiercingLeavesShield", 20, 10, 19, true, 1, 10, false, false},
        DamageCase{"PiercingEqualToHealthKills", 20, 10, 20, true, 0, 0, true, false},
        DamageCase{"NoShieldTakesHealth", 20, 0, 5, false, 15, 0, false, false},
        DamageCase{"NoShieldExactKill", 20, 0, 20, false, 0, 0, true, false},
        DamageCase{"NegativeDamageDoesNothing", 20, 10, -50, false, 20, 10, false, false},
        DamageCase{"NegativePiercingDoesNothing", 20, 10, -50, true, 20, 10, false, false},
        DamageCase{"LargestDamageKills", 20, 10, INT_MAX, false, 0, 0, true, false},
        DamageCase{"NegativeMaximumShieldIsNoShield", 20, -5, 5, false, 15, 0, false, false}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

class UnitTest : public UnitScene {};

TEST_F(UnitTest, DeathEffectSoundScoreAndReturn) {
    Unit& tpl = UnitTemplate("Enemy", 10);
    engine::Object& boom = EffectTemplate("Boom");
    tpl.deadEffect = &boom;
    tpl.deadSound = Clip("explosion");
    tpl.gainScore = true;
    tpl.scoreGainValue = 25;
    KvObjectPoolManager::New(&tpl.object(), 1);
    // A turned pose away from the origin, so an effect left at default position or rotation would
    // be noticed.
    const engine::Quat turned = engine::euler(0, 90, 0);
    Unit& unit = Start<Unit>(tpl.object(), Vec3(2, 0, 5), turned);

    // Exactly the unit's health: reaching 0 is already death. The last argument asks for the kill
    // to be counted.
    unit.ApplyDamage(10, false, true);

    // Asserted because front() in the next step needs at least one element.
    ASSERT_EQ(ActiveCopies(boom), 1);
    engine::Object* effect = ActiveCopyList(boom).front();
    EXPECT_EQ(effect->transform().position(), Vec3(2, 0, 5));
    EXPECT_NEAR(engine::angle(effect->transform().rotation(), turned), 0.0f, 1e-3f);
    EXPECT_EQ(Played("explosion"), 1u);
    EXPECT_EQ(GameControler::GetKillCount(), 1);
    EXPECT_EQ(GameControler::GetScore(), 25);
    EXPECT_FALSE(unit.object().activeSelf());
    // The returned unit is back at the origin while the effect stands at (2, 0, 5), so the
    // effect's pose must be taken before the unit is put away.
    EXPECT_EQ(unit.transform().position(), engine::kVec3Zero);
    EXPECT_FALSE(unit.isAlive());
}

TEST_F(UnitTest, DeathWithoutScoreCountsNothingButShowsEffect) {
    Unit& tpl = UnitTemplate("Enemy", 10);
    engine::Object& boom = EffectTemplate("Boom");
    tpl.deadEffect = &boom;
    tpl.deadSound = Clip("explosion");
    tpl.gainScore = true;
    tpl.scoreGainValue = 25;
    Picker& drop = UnitTemplate<Picker>("Drop", 1);
    // Would start a dropped picker on its own, so a wrongly spawned drop would behave as in play.
    drop.object().addComponent<KvPickerSelfInit>();
    tpl.pickersOnDead.push_back({3, 3, &drop});
    KvObjectPoolManager::New(&tpl.object(), 1);
    Unit& unit = Start<Unit>(tpl.object());

    // Dead(false) ends the life with effect and sound but without kill, score or drops.
    unit.Dead(false);
    // Drops come 0.1 s apart, so a second is enough for all three to have appeared if there were
    // any.
    seconds(1.0);

    EXPECT_EQ(ActiveCopies(boom), 1);
    EXPECT_EQ(Played("explosion"), 1u);
    EXPECT_EQ(GameControler::GetKillCount(), 0);
    EXPECT_EQ(GameControler::GetScore(), 0);
    EXPECT_EQ(ActiveCopies(drop.object()), 0);
    EXPECT_FALSE(unit.object().activeSelf());
}

TEST_F(UnitTest, ScoreFlagWithoutGainScoreCountsOnlyTheKill) {
    Unit& tpl = UnitTemplate("Enemy", 10);
    // A score value is set but gainScore is not, so the death counts as a kill and adds no points.
    tpl.scoreGainValue = 25;
    KvObjectPoolManager::New(&tpl.object(), 1);
    Start<Unit>(tpl.object()).ApplyDamage(50, true, true);
    EXPECT_EQ(GameControler::GetKillCount(), 1);
    EXPECT_EQ(GameControler::GetScore(), 0);
}

TEST_F(UnitTest, OneLifeEndsOnce) {
    Unit& tpl = UnitTemplate("Enemy", 10);
    engine::Object& boom = EffectTemplate("Boom");
    tpl.deadEffect = &boom;
    tpl.gainScore = true;
    tpl.scoreGainValue = 5;
    KvObjectPoolManager::New(&tpl.object(), 1);
    Unit& unit = Start<Unit>(tpl.object(), Vec3(1, 0, 1));

    unit.Dead(true);
    // The life is already over, so this call and the two after it must find a dead unit and do
    // nothing.
    unit.Dead(true);
    unit.ApplyDamage(100, false, true);
    unit.CLEAROBJECT();

    EXPECT_EQ(GameControler::GetKillCount(), 1);
    EXPECT_EQ(GameControler::GetScore(), 5);
    EXPECT_EQ(ActiveCopies(boom), 1);
    // The copy must be in the idle list exactly once. Listed twice, the pool could hand the same
    // object to two users at the same time.
    EXPECT_EQ(TimesIdle(tpl.object(), unit.object()), 1);
}

TEST_F(UnitTest, GameOverComesBeforeTheDeathEffect) {
    Unit& tpl = UnitTemplate("Ship", 10);
    engine::Object& boom = EffectTemplate("Boom");
    tpl.deadEffect = &boom;
    tpl.gameOverOnDead = true;
    KvObjectPoolManager::New(&tpl.object(), 1);
    Unit& ship = Start<Unit>(tpl.object());
    // Starts at -1 so that a listener that was never called cannot pass for one that saw 0
    // effects.
    int effectsSeenAtGameOver = -1;
    // The listener is registered as an object with a member function, so the test needs a small
    // behaviour of its own; it forwards only the change to GameOver.
    struct Probe : engine::Behaviour {
        std::function<void()> onChange;
        void changed(GameState now, GameState) {
            if (now == GameState::GameOver) onChange();
        }
    };
    Probe& probe = world().createObject("Probe").addComponent<Probe>();
    // Captures local variables by reference, so it may run only while this test body is still
    // active.
    probe.onChange = [&] { effectsSeenAtGameOver = ActiveCopies(boom); };
    GameControler::AddGameStateListener(&probe, &Probe::changed);

    ship.ApplyDamage(10, true, true);

    EXPECT_EQ(controler->GetGameState(), GameState::GameOver);
    // No effect at the moment of the state change and one afterwards: together the two checks fix
    // the order.
    EXPECT_EQ(effectsSeenAtGameOver, 0);
    EXPECT_EQ(ActiveCopies(boom), 1);
    EXPECT_EQ(GameControler::GetKillCount(), 1);
}

TEST_F(UnitTest, ClearObjectReturnsWithoutEffectsOrScore) {
    Unit& tpl = UnitTemplate("Enemy", 10, 5);
    engine::Object& boom = EffectTemplate("Boom");
    engine::Object& lost = EffectTemplate("Lost");
    tpl.deadEffect = &boom;
    tpl.shieldLostEff = &lost;
    tpl.deadSound = Clip("explosion");
    tpl.gainScore = true;
    tpl.scoreGainValue = 25;
    Picker& drop = UnitTemplate<Picker>("Drop", 1);
    tpl.pickersOnDead.push_back({1, 1, &drop});
    KvObjectPoolManager::New(&tpl.object(), 1);
    Unit& unit = Start<Unit>(tpl.object(), Vec3(4, 0, 4));

    // Sent by name, as a sender that does not know the type would do it; true means that a
    // component took the message.
    EXPECT_TRUE(unit.object().sendMessage("CLEAROBJECT"));
    // Leaves time for a delayed drop to show up if clearing wrongly started one.
    seconds(0.5);

    EXPECT_FALSE(unit.object().activeSelf());
    EXPECT_EQ(unit.transform().position(), engine::kVec3Zero);
    EXPECT_EQ(unit.GetCurHealth(), 0);
    EXPECT_EQ(unit.GetCurShield(), 0);
    EXPECT_EQ(ActiveCopies(boom), 0);
    // The shield falls from 5 to 0 here, yet this must not be shown as a broken shield.
    EXPECT_EQ(ActiveCopies(lost), 0);
    EXPECT_EQ(ActiveCopies(drop.object()), 0);
    EXPECT_EQ(Played("explosion"), 0u);
    EXPECT_EQ(GameControler::GetKillCount(), 0);
    EXPECT_EQ(GameControler::GetScore(), 0);
}

TEST_F(UnitTest, EachLifeStandsInTheClearableRegistryUntilItsDeath) {
    RegistryKeeper();
    Unit& tpl = UnitTemplate("Enemy", 10);
    KvObjectPoolManager::New(&tpl.object(), 2);
    Unit& a = Start<Unit>(tpl.object());
    Unit& b = Start<Unit>(tpl.object());
    EXPECT_EQ(TimesRegistered(a.transform()), 1);
    EXPECT_EQ(TimesRegistered(b.transform()), 1);
    // A death takes the unit's own entry out of the registry, and the other unit's entry is not
    // touched.
    a.Dead(true);
    EXPECT_EQ(TimesRegistered(a.transform()), 0);
    // The clearing message's sender drops the entry itself.
    b.CLEAROBJECT();
    EXPECT_EQ(TimesRegistered(b.transform()), 1);
}

// ---------------------------------------------------------------- creation

TEST_F(UnitTest, EachCopyRegistersItsEffectsAndDrops) {
    Unit& tpl = UnitTemplate("Enemy", 10);
    engine::Object& up = EffectTemplate("Up");
    engine::Object& lost = EffectTemplate("Lost");
    engine::Object& boom = EffectTemplate("Boom");
    Picker& dropA = UnitTemplate<Picker>("DropA", 1);
    Picker& dropB = UnitTemplate<Picker>("DropB", 1);
    tpl.shieldEnableEff = &up;
    tpl.shieldLostEff = &lost;
    tpl.deadEffect = &boom;
    // Each entry is maximum, minimum, picker. A minimum of 0 still has its picker pooled, and the
    // entry without a picker leads to the warning checked below.
    tpl.pickersOnDead = {{1, 0, &dropA}, {2, 2, &dropB}, {1, 1, nullptr}};

    // Each new copy adds one instance to the pool of every effect and picker it uses, so three
    // copies give three of each. The drop count does not matter: DropB has a maximum of 2 and
    // still gets three.
    KvObjectPoolManager::New(&tpl.object(), 3);

    for (engine::Object* t : {&up, &lost, &boom, &dropA.object(), &dropB.object()})
        EXPECT_EQ(KvObjectPoolManager::GetList(t).size(), 3u) << t->name();
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "has no picker template"));
}

TEST_F(UnitTest, ShapelessCopyGetsASphereOfHalfAUnit) {
    engine::Object& bare = world().createTemplate("Bare");
    bare.addComponent<Unit>().health = 1;
    engine::Object& boxed = world().createTemplate("Boxed");
    boxed.addComponent<Unit>().health = 1;
    // A shape of its own: this copy must keep the box and gain no sphere beside it.
    boxed.addComponent<engine::BoxCollider>();
    KvObjectPoolManager::New(&bare, 1);
    KvObjectPoolManager::New(&boxed, 1);

    // Spawned without Init, so the sphere has to come from the creation of the copy and not from
    // starting it.
    engine::Object* a = KvObjectPoolManager::Spawn(&bare);
    engine::Object* b = KvObjectPoolManager::Spawn(&boxed);

    auto* sphere = a->getComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius(), 0.5f);
    EXPECT_EQ(b->getComponent<engine::SphereCollider>(), nullptr);
    EXPECT_EQ(b->getComponents<engine::Collider>().size(), 1u);
    // The cached transform must belong to the copy itself, not to the template it came from.
    EXPECT_EQ(&a->getComponent<Unit>()->thisT->object(), a);
}

// ---------------------------------------------------------------- shield

class UnitShield : public UnitScene {
protected:
    // health 50, shield 10 regenerating 2 per 0.25 s after 1 s without damage.
    Unit& ShieldedTemplate(int shield = 10) {
        // Health 50 stays the same in these tests; the shield is a parameter so that zero and very
        // small maximums can be tried.
        Unit& tpl = UnitTemplate("Shielded", 50, shield);
        tpl.perGainShieldValue = 2;
        tpl.gainShieldDelay = 0.25f;
        tpl.gainShieldStartDelay = 1.0f;
        up = &EffectTemplate("Up");
        lost = &EffectTemplate("Lost");
        tpl.shieldEnableEff = up;
        tpl.shieldLostEff = lost;
        tpl.shieldObject = &world().createTemplate("Bubble", &tpl.object());
        // Pools a single copy after all fields are set. ReusedCopyRemembersHowItsLastLifeEnded
        // relies on this, since the next start must then give back the same object.
        KvObjectPoolManager::New(&tpl.object(), 1);
        return tpl;
    }
    // A started copy of the shielded template.
    Unit& ShieldedUnit(int shield = 10) { return Start<Unit>(ShieldedTemplate(shield).object()); }
    // Frames until curShield differs from its current value (at most `limit`).
    int FramesUntilShieldChanges(Unit& u, int limit = 400) {
        // Steps frame by frame and returns the number of the frame that brought a change, counting
        // from 1, or -1 if the limit passes without one. The result is relative to the call, not
        // to Init.
        const int before = u.GetCurShield();
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (u.GetCurShield() != before) return i;
        }
        return -1;
    }
    // Effect templates for the shield coming up and breaking. Both are null until ShieldedTemplate
    // has run.
    engine::Object* up = nullptr;
    engine::Object* lost = nullptr;
};

TEST_F(UnitShield, InitShowsTheShield) {
    Unit& unit = ShieldedUnit();
    EXPECT_TRUE(unit.shieldObject->activeSelf());
    // The effect belongs to Init itself, so later tests compare with a count taken beforehand
    // instead of assuming 0.
    EXPECT_EQ(ActiveCopies(*up), 1);
    EXPECT_EQ(unit.GetCurShield(), 10);
    EXPECT_EQ(unit.GetCurHealth(), 50);
}

TEST_F(UnitShield, RegeneratesAfterTheStartDelay) {
    Unit& unit = ShieldedUnit();
    // The full shield waits a frame, gains nothing, then waits 0.25 s (16 frames).
    frames(3);
    // 10 - 6 = 4. The routine is in its 0.25 s wait at this moment and does not react at once.
    unit.ApplyDamage(6, false, false);
    ASSERT_EQ(unit.GetCurShield(), 4);
    // The hit is noticed when the 0.25 s wait ends (frame 17 after Init), then 1 s (64 frames).
    EXPECT_EQ(FramesUntilShieldChanges(unit), 17 - 3 + 64);
    // One step of 2. After the long delay the steps follow every 0.25 x 64 = 16 frames: 4, 6, 8,
    // 10.
    EXPECT_EQ(unit.GetCurShield(), 6);
    EXPECT_EQ(FramesUntilShieldChanges(unit), 16);
    EXPECT_EQ(unit.GetCurShield(), 8);
    EXPECT_EQ(FramesUntilShieldChanges(unit), 16);
    EXPECT_EQ(unit.GetCurShield(), 10);
    // Full: no further change.
    EXPECT_EQ(FramesUntilShieldChanges(unit, 200), -1);
}

TEST_F(UnitShield, EveryHitRestartsTheStartDelay) {
    Unit& unit = ShieldedUnit();
    frames(2); // past the full shield's one-frame wait, into the 0.25 s wait that ends at frame 17
    unit.ApplyDamage(6, false, false);
    // 2 + 47 = 49. The delay that began at frame 17 would end at 17 + 64 = 81, which is 32 frames
    // away.
    frames(47);                       // frame 49: inside the start delay that began at frame 17
    unit.ApplyDamage(2, true, false); // piercing: shield untouched, delay restarted anyway
    EXPECT_EQ(unit.GetCurShield(), 4);
    EXPECT_EQ(unit.GetCurHealth(), 48);
    // The running delay ends (32 frames), notices the hit and waits a whole second again.
    EXPECT_EQ(FramesUntilShieldChanges(unit), 32 + 64);
    EXPECT_EQ(unit.GetCurShield(), 6);
}

TEST_F(UnitShield, HitDuringTheFullShieldFrameGainsOnceFirst) {
    Unit& unit = ShieldedUnit();
    unit.ApplyDamage(3, false, false); // the routine is in its one-frame wait
    ASSERT_EQ(unit.GetCurShield(), 7);
    frame();
    // 7 + 2 = 9. The routine finishes its gain step before it looks at the hit, so one step still
    // comes through without a start delay.
    EXPECT_EQ(unit.GetCurShield(), 9);
    // Then the 0.25 s wait, then the start delay.
    EXPECT_EQ(FramesUntilShieldChanges(unit), 16 + 64);
    // 9 + 2 = 11 is cut to the maximum of 10.
    EXPECT_EQ(unit.GetCurShield(), 10);
}

TEST_F(UnitShield, BrokenShieldComesBackWithItsEffect) {
    Unit& unit = ShieldedUnit();
    frames(2);
    // 10 points break the shield and the other 5 reach health, so 50 becomes 45.
    unit.ApplyDamage(15, false, false);
    EXPECT_EQ(unit.GetCurShield(), 0);
    EXPECT_EQ(unit.GetCurHealth(), 45);
    EXPECT_EQ(ActiveCopies(*lost), 1);
    EXPECT_FALSE(unit.shieldObject->activeSelf());
    // Effects from Init may still be active, so only the increase from here on says something
    // about the return of the shield.
    const int upBefore = ActiveCopies(*up);
    // 2 + 78 = 80, one frame before the shield may return; the single frame after it must bring
    // the gain.
    frames(78); // the wait ends at frame 17, the start delay at frame 81
    EXPECT_EQ(unit.GetCurShield(), 0);
    frame();
    EXPECT_GT(unit.GetCurShield(), 0);
    EXPECT_TRUE(unit.shieldObject->activeSelf());
    EXPECT_EQ(ActiveCopies(*up), upBefore + 1);
}

TEST_F(UnitShield, SmallShieldShowsItsEffectAtEveryStepEvenWhenFull) {
    // The maximum equals one step of 2. Such a shield counts as newly raised after each gain step,
    // so the effect plays again although nothing was missing.
    Unit& unit = ShieldedUnit(2); // not above perGainShieldValue
    ASSERT_EQ(ActiveCopies(*up), 1);
    // Full at every step: a frame's wait, a gain step, 0.25 s; steps at frames 1, 18 and 35.
    frames(34);
    // One from Init plus the steps at frames 1 and 18. Frame 35 then adds the fourth.
    EXPECT_EQ(ActiveCopies(*up), 3);
    frame();
    EXPECT_EQ(ActiveCopies(*up), 4);
    EXPECT_EQ(unit.GetCurShield(), 2);
}

TEST_F(UnitShield, UnitWithoutShieldHasNoRegeneration) {
    Unit& unit = ShieldedUnit(0);
    unit.shieldObject->setActive(false);
    EXPECT_FALSE(unit.shieldObject->activeSelf());
    EXPECT_EQ(ActiveCopies(*up), 0);
    unit.ApplyDamage(5, false, false);
    // Far longer than the start delay of 1 s and the steps after it, so a running regeneration
    // would have shown itself.
    seconds(3.0);
    EXPECT_EQ(unit.GetCurShield(), 0);
    EXPECT_EQ(unit.GetCurHealth(), 45);
    EXPECT_EQ(ActiveCopies(*lost), 0);
}

TEST_F(UnitShield, GainsStayWithinTheMaximums) {
    Unit& unit = ShieldedUnit();
    // Health 50 - 25 = 25, and the gain of 10 brings 35, which stays below the maximum and is not
    // clamped.
    unit.ApplyDamage(25, true, false);
    unit.GainHP(10);
    EXPECT_EQ(unit.GetCurHealth(), 35);
    // 35 + INT_MAX does not fit into an int, so the gain has to be limited without overflowing.
    // GainShield below is tried with the same value.
    unit.GainHP(INT_MAX);
    EXPECT_EQ(unit.GetCurHealth(), 50);
    unit.ApplyDamage(40, true, false);
    unit.GainHPToFull();
    EXPECT_EQ(unit.GetCurHealth(), 50);

    unit.ApplyDamage(10, false, false); // breaks the shield
    const int upBefore = ActiveCopies(*up);
    // Zero and negative gains must neither change a broken shield nor show its effect.
    unit.GainShield(0);
    unit.GainShield(-3);
    EXPECT_EQ(unit.GetCurShield(), 0);
    unit.GainShield(4);
    EXPECT_EQ(unit.GetCurShield(), 4);
    EXPECT_EQ(ActiveCopies(*up), upBefore + 1);
    unit.GainShield(INT_MAX);
    EXPECT_EQ(unit.GetCurShield(), 10);
    EXPECT_EQ(ActiveCopies(*up), upBefore + 1); // already up: no second effect
    unit.ApplyDamage(10, false, false);
    // Refills a shield that has just been broken again, which must also bring the bubble back.
    unit.GainShieldToFull();
    EXPECT_EQ(unit.GetCurShield(), 10);
    EXPECT_TRUE(unit.shieldObject->activeSelf());
}

TEST_F(UnitShield, ShieldlessUnitShowsItsShieldOnGainButStaysAtZero) {
    Unit& tpl = ShieldedTemplate(0);
    // Both ways of gaining take the same path for a maximum of 0: bubble and effect appear, but
    // the value is clamped back to 0.
    for (bool toFull : {false, true}) {
        Unit& unit = Start<Unit>(tpl.object());
        // Hidden by hand so that the check below can tell whether the gain switched it on.
        unit.shieldObject->setActive(false);
        const int upBefore = ActiveCopies(*up);
        if (toFull)
            unit.GainShieldToFull();
        else
            unit.GainShield(5);
        EXPECT_TRUE(unit.shieldObject->activeSelf());
        EXPECT_EQ(ActiveCopies(*up), upBefore + 1);
        EXPECT_EQ(unit.GetCurShield(), 0);
        // Returns the only pooled copy so that the second round can start it again.
        unit.CLEAROBJECT();
    }
}

TEST_F(UnitShield, ReusedCopyRemembersHowItsLastLifeEnded) {
    Unit& tpl = ShieldedTemplate();
    Unit& unit = Start<Unit>(tpl.object());
    // More than shield and health together (10 + 50), so the unit dies from a hit that has just
    // blocked its regeneration.
    unit.ApplyDamage(100, false, false); // dies after damage: couldGainShield stays false
    Unit& again = Start<Unit>(tpl.object());
    // The rest of the test has meaning only if the pool handed back the very same object.
    ASSERT_EQ(&again, &unit);
    // The first pass saw the flag down and waits one whole start delay from Init.
    again.curShield = 4;
    EXPECT_EQ(FramesUntilShieldChanges(again), 64);
    EXPECT_EQ(again.GetCurShield(), 6);
    // A fresh copy gains on the first frame.
    KvObjectPoolManager::New(&tpl.object(), 1);
    Unit& fresh = Start<Unit>(tpl.object());
    // The first unit is still in use, so this must be the newly pooled copy, which has had no
    // earlier life.
    ASSERT_NE(&fresh, &unit);
    fresh.curShield = 4;
    // The flag is up on a new copy, so its first pass gains at once, against 64 frames for the
    // reused one.
    EXPECT_EQ(FramesUntilShieldChanges(fresh), 1);
}

// ---------------------------------------------------------------- drops

class UnitDrops : public UnitScene {
protected:
    // KvPickerSelfInit makes a drop start itself when it appears, as the unit spawns its drops
    // without the test calling Init on them.
    Picker& DropTemplate() {
        Picker& drop = UnitTemplate<Picker>("Drop", 1);
        drop.object().addComponent<KvPickerSelfInit>();
        return drop;
    }
};

TEST_F(UnitDrops, TwoDropsTenthOfASecondApartAtTheDeathPosition) {
    Unit& tpl = UnitTemplate("Enemy", 10);
    Picker& drop = DropTemplate();
    tpl.pickersOnDead.push_back({2, 2, &drop});
    KvObjectPoolManager::New(&tpl.object(), 1);
    Unit& unit = Start<Unit>(tpl.object(), Vec3(3, 0, 6));

    unit.ApplyDamage(10, false, true);
    // The first drop comes in the same call as the death; only those after it wait.
    EXPECT_EQ(ActiveCopies(drop.object()), 1);
    frames(6); // 6/64 s < 0.1 s
    EXPECT_EQ(ActiveCopies(drop.object()), 1);
    frame(); // 7/64 s >= 0.1 s
    ASSERT_EQ(ActiveCopies(drop.object()), 2);
    // The unit is back in its pool at the origin when the second drop appears. Finding both at (3,
    // 6) shows that the place of death was remembered and that dropping goes on after the unit is
    // inactive.
    for (engine::Object* copy : ActiveCopyList(drop.object())) {
        EXPECT_FLOAT_EQ(copy->transform().position().x, 3.0f);
        EXPECT_FLOAT_EQ(copy->transform().position().z, 6.0f);
        EXPECT_EQ(copy->layer(), unittest::kPickerLayer); // started by its KvPickerSelfInit
    }
    // Leaves room for a third drop; the count must stay at 2.
    seconds(1.0);
    EXPECT_EQ(ActiveCopies(drop.object()), 2);
}

TEST_F(UnitDrops, CountsStayWithinTheirBounds) {
    struct Case {
        // The two limits given to the unit and the smallest and largest number of drops that must
        // be seen over many lives.
        int minNum, maxNum, lowest, highest;
    };
    // The maximum wins when the limits are crossed: minimum 5 with maximum 3 always gives 3.
    // Negative limits give 0.
    for (const Case c : {Case{0, 0, 0, 0}, Case{5, 3, 3, 3}, Case{0, 3, 0, 3}, Case{1, 2, 1, 2}, Case{-4, -1, 0, 0}}) {
        Unit& tpl = UnitTemplate("Enemy", 1);
        Picker& drop = DropTemplate();
        // The entry takes the maximum first, the reverse of the order in Case.
        tpl.pickersOnDead.push_back({c.maxNum, c.minNum, &drop});
        KvObjectPoolManager::New(&tpl.object(), 1);
        // Start at the opposite extremes, so the first life replaces both.
        int lowest = INT_MAX, highest = INT_MIN;
        // The count is drawn at random, so one life proves little. If 0 to 3 are equally likely,
        // the chance of missing one given end in 40 lives is about 1 in 100000.
        for (int life = 0; life < 40; ++life) {
            const int before = ActiveCopies(drop.object());
            Start<Unit>(tpl.object()).ApplyDamage(1, false, true);
            // Three drops need 0.2 s at 0.1 s apart, so the count is complete after this wait.
            seconds(0.5);
            const int dropped = ActiveCopies(drop.object()) - before;
            lowest = std::min(lowest, dropped);
            highest = std::max(highest, dropped);
            // Puts the drops back before the next life, so the pool is reused instead of growing
            // with every round.
            for (engine::Object* copy : ActiveCopyList(drop.object())) KvObjectPoolManager::Unspawn(copy);
        }
        EXPECT_EQ(lowest, c.lowest) << c.minNum << ".." << c.maxNum;
        EXPECT_EQ(highest, c.highest) << c.minNum << ".." << c.maxNum;
    }
}

TEST_F(UnitDrops, EntryWithoutPickerDropsNothing) {
    Unit& tpl = UnitTemplate("Enemy", 1);
    Picker& drop = DropTemplate();
    // The entry without a picker comes first, so the test also shows that it does not keep the
    // following entry from dropping.
    tpl.pickersOnDead = {{2, 2, nullptr}, {1, 1, &drop}};
    KvObjectPoolManager::New(&tpl.object(), 1);
    Start<Unit>(tpl.object()).ApplyDamage(1, false, true);
    seconds(0.5);
    EXPECT_EQ(ActiveCopies(drop.object()), 1);
}

} // namespace
