/*
 * Plays boss fights in code: the fixture builds one boss with three elements and three tactics,
 * enters its trigger by a direct call, then deals damage and checks which elements are armed, how
 * far the tactic has advanced and whether the win screen shows. Damage dealt to an element flows
 * on to the boss's own hit points, and those, or the loss of a tactic's elements, drive the tactic
 * change. The helpers share raw pointers in the fixture, so order matters: MakeBoss fills in the
 * boss and elements, and the trigger takes its target from them when it is first asked for. Frames
 * are stepped by hand, so clip lengths turn into exact waits.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/shmup/script/enemies/boss/Boss.h"
#include "game/shmup/script/enemies/boss/BossElement.h"
#include "game/shmup/script/enemies/boss/BossTrigger.h"
#include "game/shmup/script/misc/Emitter.h"
#include "game/shmup/script/misc/TimerManager.h"
#include "tests/game/shmup/Stage2Scene.h"

using engine::Vec3;
using shmup::Boss;
using shmup::BossElement;
using Trigger = shmup::Boss::NextTacticTrigger;

namespace {

// Fixture state is rebuilt by GoogleTest for each test, so pointers cached by the helpers never
// leak from one test to another. Within a single test they do persist, which matters to a test
// that builds a second boss.
class Stage2BossTest : public stage2::Stage2Scene {
protected:
    // The stage manager has to exist before its winScreen can be set. The screen starts hidden, so
    // finding it active later means that the fight was won.
    void SetUp() override {
        Stage();
        winScreen = &world().createObject("WinScreen");
        winScreen->setActive(false);
        Stage().winScreen = winScreen;
    }

    // Clips are held through unique_ptr, so the returned reference and the pointers stored in the
    // boss stay valid when the vector grows and moves its entries.
    engine::AnimationClip& Clip(const std::string& name, float length, bool loop = false) {
        clips.push_back(std::make_unique<engine::AnimationClip>());
        engine::AnimationClip& c = *clips.back();
        c.setName(name);
        c.length = length;
        c.loop = loop;
        return c;
    }

    // Needs bossObj and boss to be set already, because it parents the element to the one and
    // links it to the other. The child gun is listed in objToActivate, so its active flag tells
    // whether the element's tactic has armed it.
    BossElement& Element(const std::string& name, float hp) {
        engine::Object& obj = At(name, Vec3(0, 0, 10), bossObj);
        obj.setTag("Enemy");
        auto& element = obj.addComponent<BossElement>();
        element.hp = hp;
        element.myBoss = boss;
        element.myAudioClip = shmup::Enemy::MyAudioClip::Mute;
        engine::Object& gunObj = world().createObject(name + "Gun", &obj);
        auto& gun = gunObj.addComponent<shmup::Emitter>();
        gun.canShot = true;
        gun.firstShotDelay = 0.5f;
        element.objToActivate.emplace_back(&gunObj);
        return element;
    }

    // The sample boss: tactics at 100 / 50 / 20 % with elements of 100, 50 and 50 hit points.
    Boss& MakeBoss(Trigger trigger, bool intro, bool transform, bool die) {
        // Three flags choose which optional clips are assigned, so one builder covers the paths
        // with and without an intro, a transformation into tactic 1 and a death clip. The elements
        // add up to 100 + 50 + 50 = 200 hit points, which makes 1 % of the boss equal to 2 points
        // in the checks below.
        bossObj = &At("Boss", Vec3(0, 0, 10));
        bossObj->setTag("Boss");
        auto& anim = bossObj->addComponent<engine::Animation>();
        anim.playAutomatically = false;
        engine::Object& secondaryObj = world().createObject("BossSecondary", bossObj);
        auto& secondary = secondaryObj.addComponent<engine::Animation>();
        secondary.playAutomatically = false;
        boss = &bossObj->addComponent<Boss>();
        boss->myAudioClip = shmup::Enemy::MyAudioClip::Mute;
        boss->bossName = "Warden";
        engine::Object& panel = world().createObject("BossPanel");
        boss->hpGui = &panel;
        boss->hpSlider = &world().createObject("BossBar", &panel).addComponent<engine::Slider>();
        boss->bossNameText = &world().createObject("BossName", &panel).addComponent<engine::Text>();
        panel.setActive(false);
        // Two animations are kept apart: the tests find the intro playing on the boss's own one,
        // and the transformation and death clips on this secondary one.
        boss->secondaryAnim = &secondary;
        boss->nextTacticTrigger = trigger;
        if (intro) boss->introAnimation = &Clip("intro", 2.0f);
        if (die) boss->dieAnimation = &Clip("die", 3.0f);
        // Built after the boss component, since Element reads both bossObj and boss.
        e0 = &Element("Core", 100.0f);
        e1 = &Element("LeftGun", 50.0f);
        e2 = &Element("RightGun", 50.0f);
        // Triggers run from high to low, and the position in the vector is the tactic index. On
        // 200 hit points, 50 % is reached at 100 points and 20 % at 40.
        Boss::tactic t0;
        t0.hpTrigger = 100.0f;
        t0.tacticAnim = &Clip("loop0", 1.0f, true);
        t0.bossElements = {e0};
        Boss::tactic t1;
        t1.hpTrigger = 50.0f;
        if (transform) t1.transformationAnim = &Clip("transform1", 1.5f);
        t1.tacticAnim = &Clip("loop1", 1.0f, true);
        t1.tacticAnimTransitionDuration = 0.25f;
        t1.bossElements = {e1};
        Boss::tactic t2;
        t2.hpTrigger = 20.0f;
        t2.tacticAnim = &Clip("loop2", 1.0f, true);
        t2.bossElements = {e2};
        boss->tactics = {t0, t1, t2};
        // Thresholds of 75 and 25 % mean 150 and 50 hit points. The effect objects start hidden,
        // so a test can see the moment one is shown.
        for (float at : {75.0f, 25.0f}) {
            engine::Object& smoke = world().createObject("Smoke" + std::to_string(static_cast<int>(at)));
            smoke.setActive(false);
            boss->damageFxs.push_back({at, false, {&smoke}});
        }
        // The arm's local position of (1, 0, 0) is the home position that a reset has to restore.
        engine::Object& arm = world().createObject("Arm", bossObj);
        arm.transform().setLocalPosition(Vec3(1, 0, 0));
        boss->movableElements = {&arm.transform()};
        return *boss;
    }

    // Created on first use and then kept, so repeated entries come from the same player object,
    // recognised by its "Player" tag.
    engine::Object& PlayerCollider() {
        if (!playerObj) {
            playerObj = &world().createObject("PlayerAvatar");
            playerObj->setTag("Player");
            playerCollider = &playerObj->addComponent<engine::BoxCollider>();
        }
        return *playerObj;
    }

    // Created on first use with whatever boss points to at that time, so MakeBoss must run first.
    // After a new boss is built, the cached pointer has to be cleared, or the old trigger would be
    // handed back with its old target.
    shmup::BossTrigger& Trig() {
        if (!trigger) {
            engine::Object& obj = world().createObject("BossTrigger");
            obj.addComponent<engine::BoxCollider>().isTrigger = true;
            trigger = &obj.addComponent<shmup::BossTrigger>();
            trigger->target = boss;
        }
        return *trigger;
    }

    // Calls the trigger handler directly, so no physics step or overlap between colliders is
    // needed to begin the fight.
    void StartFight() {
        PlayerCollider();
        Trig().onTriggerEnter(*playerCollider);
    }

    // Both conditions count: an element waiting for its tactic can be active yet invulnerable, and
    // a destroyed one is inactive.
    bool Shown(const BossElement& e) { return e.object().activeSelf() && e.vulnerable; }

    // Owns the clips; the pointers below refer to objects and components created in the test world
    // and must not be deleted here.
    std::vector<std::unique_ptr<engine::AnimationClip>> clips;
    engine::Object* winScreen = nullptr;
    engine::Object* bossObj = nullptr;
    engine::Object* playerObj = nullptr;
    engine::BoxCollider* playerCollider = nullptr;
    Boss* boss = nullptr;
    BossElement* e0 = nullptr;
    BossElement* e1 = nullptr;
    BossElement* e2 = nullptr;
    shmup::BossTrigger* trigger = nullptr;
};

// After one frame the boss has summed its elements to 200 points and registered itself and its
// trigger with the stage, while guns, panel and vulnerability stay off until the trigger is
// entered.
TEST_F(Stage2BossTest, StartsWaitingWithTheSumOfItsElements) {
    Boss& b = MakeBoss(Trigger::percentualHp, false, false, false);
    Trig();
    frame();
    EXPECT_EQ(b.enemyType, shmup::EnemyType::boss);
    EXPECT_TRUE(b.deactivateMeWhenDestroyed);
    EXPECT_FLOAT_EQ(b.startHp, 200.0f);
    EXPECT_FLOAT_EQ(b.hp, 200.0f);
    EXPECT_FALSE(b.vulnerable);
    EXPECT_EQ(b.bossNameText->text, "Warden");
    EXPECT_EQ(Stage().stageBoss.get(), &b);
    EXPECT_EQ(Stage().stageBossTrigger.get(), trigger);
    EXPECT_EQ(e1->enemyType, shmup::EnemyType::bossElement);
    EXPECT_FALSE(e1->vulnerable);
    EXPECT_FALSE(e1->objToActivate[0]->activeSelf());
    EXPECT_FALSE(b.hpGui->activeSelf());
    EXPECT_NE(b.anim.get(), nullptr);
    EXPECT_NE(b.anim->state("loop1"), nullptr);
}

TEST_F(Stage2BossTest, TriggerIgnoresOthersAndFiresOnce) {
    Boss& b = MakeBoss(Trigger::percentualHp, false, false, false);
    frame();
    engine::Object& other = world().createObject("Rock");
    other.setTag("Enemy");
    auto& rock = other.addComponent<engine::BoxCollider>();
    Trig().onTriggerEnter(rock);
    EXPECT_FALSE(trigger->triggered);
    EXPECT_FALSE(b.vulnerable);
    StartFight();
    EXPECT_TRUE(trigger->triggered);
    // Without an intro clip the boss is vulnerable at once, its first tactic armed.
    EXPECT_TRUE(b.vulnerable);
    EXPECT_TRUE(b.hpGui->activeSelf());
    EXPECT_FLOAT_EQ(b.hpSlider->maxValue(), 200.0f);
    EXPECT_TRUE(Shown(*e0));
    EXPECT_TRUE(e0->objToActivate[0]->activeSelf());
    EXPECT_FALSE(Shown(*e1));
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "Boss start tactic: 0 = loop0"));
    // A second entry does nothing.
    b.currentTactic = 2;
    StartFight();
    // The index 2 was written by hand as a marker: it survives only if the second entry leaves the
    // running fight alone.
    EXPECT_EQ(b.currentTactic, 2);
    frame();
    EXPECT_FLOAT_EQ(b.hpSlider->value(), 200.0f);
}

TEST_F(Stage2BossTest, AnElementPassesAtMostItsOwnHitPoints) {
    Boss& b = MakeBoss(Trigger::percentualHp, false, false, false);
    frame();
    StartFight();
    b.currentTactic = 1;
    b.ActivateCurrentTactic();
    // The element has 50 points, so a hit of 80 passes on 50 and the boss goes from 200 to 150,
    // not to 120.
    e1->TakeDamage(80.0f);
    EXPECT_FLOAT_EQ(e1->hp, 0.0f);
    EXPECT_FLOAT_EQ(b.hp, 150.0f);
    EXPECT_FALSE(e1->object().activeSelf()); // deactivated, not destroyed
    frame();
    // The slider is read after a frame because it follows the boss's hit points in the frame
    // update.
    EXPECT_FLOAT_EQ(b.hpSlider->value(), 150.0f);
}

// With 200 points the three hits are judged at 100, 55 and 45 %, the values before each hit. The
// second hit leaves 90 points, already below half, yet the change to tactic 1 waits for the third.
TEST_F(Stage2BossTest, PercentageSeesTheHitPointsBeforeTheHit) {
    Boss& b = MakeBoss(Trigger::percentualHp, false, true, false);
    frame();
    StartFight();
    b.TakeDamage(90.0f); // 200 -> 110
    b.TakeDamage(20.0f); // 110 -> 90, judged at 55 %: no change
    EXPECT_EQ(b.currentTactic, 0);
    EXPECT_FLOAT_EQ(b.hp, 90.0f);
    b.TakeDamage(1.0f); // judged at 45 %: next tactic
    EXPECT_EQ(b.currentTactic, 1);
    EXPECT_TRUE(b.tranformationIsPlaying);
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "hp 55%   <= 50"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "PlayIntro: 1 = transform1"));
    EXPECT_TRUE(b.secondaryAnim->isPlaying("transform1"));
    // During the transformation: still vulnerable, but no tactic change.
    b.TakeDamage(60.0f);
    EXPECT_EQ(b.currentTactic, 1);
    // 90 - 1 - 60 = 29: damage still counts during the transformation although the tactic index is
    // held.
    EXPECT_FLOAT_EQ(b.hp, 29.0f);
    EXPECT_FALSE(Shown(*e1));
    // The transformation clip lasts 1.5 s; the two extra frames of 1/64 s leave room for its end
    // to be noticed.
    seconds(1.5 + 2.0 / 64.0);
    EXPECT_FALSE(b.tranformationIsPlaying);
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "EndTranformation()"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "Boss start tactic: 1 = loop1"));
    EXPECT_TRUE(Shown(*e1));
    EXPECT_TRUE(Shown(*e0)); // earlier elements keep their state
}

TEST_F(Stage2BossTest, DamageEffectsShowByPercentageAndAllAtDeath) {
    Boss& b = MakeBoss(Trigger::percentualHp, false, false, false);
    frame();
    StartFight();
    engine::Object& smoke75 = *b.damageFxs[0].objFx[0];
    engine::Object& smoke25 = *b.damageFxs[1].objFx[0];
    e0->TakeDamage(50.0f); // 100 % before
    EXPECT_FALSE(smoke75.activeSelf());
    // The first hit took the boss from 200 to 150, so this one is judged at exactly 75 %, which
    // shows that a threshold is met on equality.
    e0->TakeDamage(10.0f); // 75 % before
    EXPECT_TRUE(smoke75.activeSelf());
    EXPECT_TRUE(b.damageFxs[0].triggred);
    EXPECT_FALSE(smoke25.activeSelf());
    b.currentTactic = 2; // the last tactic tests no effects
    b.hp = 20.0f;
    b.vulnerable = true;
    // At 20 of 200 points the boss is at 10 %, well under the 25 % threshold, so the effect stays
    // hidden here because of the tactic and not because of the percentage.
    b.TakeDamage(1.0f);
    EXPECT_FALSE(smoke25.activeSelf());
    b.TakeDamage(19.0f); // death: every effect shows
    EXPECT_TRUE(smoke25.activeSelf());
    EXPECT_TRUE(winScreen->activeSelf()); // no death clip: won at once
}

// In this mode the count of elements left in the tactic decides, not the percentage. The two hits
// of 60 on the first element pass on 60 and then the remaining 40, so the boss stands at 100 when
// tactic 1 begins.
TEST_F(Stage2BossTest, DestroyingTheTacticsElementsMovesOn) {
    Boss& b = MakeBoss(Trigger::bossElemetsDestroyed, false, false, false);
    frame();
    StartFight();
    EXPECT_EQ(b.bossElementsToDamageInThisTactic, 1);
    e0->TakeDamage(60.0f);
    EXPECT_EQ(b.currentTactic, 0);
    e0->TakeDamage(60.0f);
    EXPECT_EQ(b.currentTactic, 1);
    EXPECT_FLOAT_EQ(b.hp, 100.0f);
    EXPECT_TRUE(Shown(*e1));
    EXPECT_EQ(b.bossElementsToDamageInThisTactic, 1);
    e1->TakeDamage(50.0f);
    EXPECT_EQ(b.currentTactic, 2);
    e2->TakeDamage(50.0f);
    EXPECT_FLOAT_EQ(b.hp, 0.0f);
    EXPECT_TRUE(winScreen->activeSelf());
}

// 0.7 has no exact binary form, so repeated subtraction rounds differently on the boss's 200
// points than on elements of 100 and 50. The fight must still be won when the last element falls,
// even if the two sums do not meet at exactly zero.
TEST_F(Stage2BossTest, FractionalDamageStillKillsTheBoss) {
    Boss& b = MakeBoss(Trigger::bossElemetsDestroyed, false, false, false);
    frame();
    StartFight();
    for (BossElement* e : {e0, e1, e2}) {
        while (e->hp > 0.0f && e->object().activeSelf()) e->TakeDamage(0.7f);
    }
    EXPECT_TRUE(winScreen->activeSelf());
    EXPECT_FALSE(b.vulnerable);
}

TEST_F(Stage2BossTest, IntroKeepsTheBossInvulnerableUntilItEnds) {
    Boss& b = MakeBoss(Trigger::percentualHp, true, false, false);
    frame();
    StartFight();
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "PlayIntro()"));
    EXPECT_FALSE(b.vulnerable);
    EXPECT_FALSE(b.destroyable);
    EXPECT_TRUE(b.anim->isPlaying("intro"));
    EXPECT_FALSE(Shown(*e0));
    // The intro lasts 2.0 s, so the checks at 1.9 and 2.1 s fall on either side of its end.
    seconds(1.9);
    EXPECT_FALSE(b.vulnerable);
    seconds(0.2);
    EXPECT_TRUE(b.vulnerable);
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "PlayTransformationAnim"));
    EXPECT_TRUE(Shown(*e0));
}

TEST_F(Stage2BossTest, DeathClipEndsTheStageThenWins) {
    Boss& b = MakeBoss(Trigger::bossElemetsDestroyed, false, true, true);
    frame();
    StartFight();
    b.currentTactic = 2;
    b.ActivateCurrentTactic();
    e2->TakeDamage(50.0f);
    // Only the last element was destroyed, so the boss would still have 150 points. Setting them
    // to zero and dealing a hit of 0 runs the death path without playing the earlier tactics.
    b.hp = 0.0f;
    b.TakeDamage(0.0f);
    EXPECT_TRUE(bossObj->activeSelf()); // shown again for its death clip
    EXPECT_EQ(Stage().currentSceneStatus, shmup::SceneManager::SceneStatus::sceneEnd);
    EXPECT_TRUE(b.secondaryAnim->isPlaying("die"));
    EXPECT_FALSE(winScreen->activeSelf());
    // Just past the 3.0 s death clip; the win screen must wait for it.
    seconds(3.1);
    EXPECT_TRUE(winScreen->activeSelf());
}

TEST_F(Stage2BossTest, KilledDuringATransformationTheTacticStaysDown) {
    Boss& b = MakeBoss(Trigger::percentualHp, false, true, true);
    frame();
    StartFight();
    e0->TakeDamage(100.0f);  // 100 % before: no change yet
    b.CheckIfChangeTactic(); // 50 %: transformation into tactic 1
    ASSERT_TRUE(b.tranformationIsPlaying);
    b.hp = 1.0f;
    b.TakeDamage(1.0f);
    // Long enough for the 1.5 s transformation to have ended, but shorter than the 3.0 s death
    // clip, so a leftover callback would show up here.
    seconds(2.0);
    EXPECT_FALSE(Shown(*e1)); // no pending EndTranformation re-armed it
}

TEST_F(Stage2BossTest, RestartBringsEverythingBackToWaiting) {
    Boss& b = MakeBoss(Trigger::percentualHp, false, true, true);
    frame();
    const Vec3 start = bossObj->transform().position();
    StartFight();
    e0->TakeDamage(100.0f);
    b.CheckIfChangeTactic();
    ASSERT_TRUE(b.tranformationIsPlaying);
    ASSERT_TRUE(b.damageFxs[0].triggred);
    // The boss and its arm are moved away so that the position checks after the reset cannot pass
    // by accident.
    bossObj->transform().setPosition(Vec3(5, 0, 5));
    b.movableElements[0]->setLocalPosition(Vec3(3, 3, 3));
    Stage().invoke("Win", 0.5f); // as a death clip of the abandoned run would have left it
    // Cleared by hand because a trigger that has fired ignores further entries, and the fight is
    // started again below.
    trigger->triggered = false;
    b.ResetMe();
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "Boss reset"));
    EXPECT_FALSE(b.vulnerable);
    EXPECT_FALSE(b.tranformationIsPlaying);
    EXPECT_EQ(b.currentTactic, 0);
    EXPECT_FLOAT_EQ(b.hp, 200.0f);
    EXPECT_FALSE(b.hpGui->activeSelf());
    EXPECT_EQ(bossObj->transform().position(), start);
    EXPECT_EQ(b.movableElements[0]->localPosition(), Vec3(1, 0, 0));
    EXPECT_FALSE(b.damageFxs[0].triggred);
    EXPECT_FALSE(b.damageFxs[0].objFx[0]->activeSelf());
    EXPECT_FALSE(b.isInvoking());
    EXPECT_FALSE(Stage().isInvoking("Win"));
    for (BossElement* e : {e0, e1, e2}) {
        EXPECT_FALSE(e->vulnerable);
        EXPECT_FALSE(e->objToActivate[0]->activeSelf());
    }
    EXPECT_TRUE(e0->object().activeSelf());
    EXPECT_FLOAT_EQ(e0->hp, 100.0f);
    EXPECT_FALSE(e0->dying);
    // The guns are re-armed from now.
    auto* gun = e1->objToActivate[0]->getComponent<shmup::Emitter>();
    // 0.5 s is the firstShotDelay given in Element; it counts from the reset, not from the start
    // of the scene.
    EXPECT_FLOAT_EQ(gun->nextShot, SceneTime() + 0.5f);
    // Outlasts both the 1.5 s transformation and the 0.5 s "Win" call, so either one would have
    // acted by now had it survived the reset.
    seconds(2.0);
    EXPECT_FALSE(Shown(*e1));
    EXPECT_FALSE(winScreen->activeSelf());
    // The next trigger runs the fight again from tactic 0.
    StartFight();
    EXPECT_TRUE(b.vulnerable);
    EXPECT_TRUE(Shown(*e0));
    e0->TakeDamage(30.0f);
    EXPECT_FLOAT_EQ(b.hp, 170.0f);
}

} // namespace

namespace {

// The tactic change looks at the hit points before a hit, so the hit that takes the last
// element of tactic 0 (100 of 200) to exactly the next trigger (50 %) changes nothing by
// itself. With nothing of tactic 0 left the boss moves on, with or without its
// transformation clip, and the fight can still be won.
TEST_F(Stage2BossTest, ATacticWithNoElementLeftMovesOnSoTheFightCannotStall) {
    for (bool transform : {false, true}) {
        SCOPED_TRACE(transform ? "with a transformation" : "without a transformation");
        Boss& b = MakeBoss(Trigger::percentualHp, false, transform, false);
        frame();
        StartFight();
        e0->TakeDamage(100.0f);
        EXPECT_FALSE(e0->alive());
        EXPECT_EQ(b.currentTactic, 1);
        if (transform) {
            EXPECT_TRUE(b.tranformationIsPlaying);
            seconds(1.6);
        }
        ASSERT_TRUE(Shown(*e1));
        e1->TakeDamage(50.0f);
        // The boss has 50 of 200 points left, or 25 %, still above the 20 % trigger of tactic 2.
        // The move therefore comes from tactic 1 having no element left.
        EXPECT_EQ(b.currentTactic, 2);
        ASSERT_TRUE(Shown(*e2));
        e2->TakeDamage(50.0f);
        EXPECT_LE(b.hp, 0.0f);
        EXPECT_TRUE(winScreen->activeSelf());
        // The next round builds its own boss.
        Stage().Restart();
        // MakeBoss overwrites the boss and element pointers but not the trigger. The old trigger
        // is destroyed and its pointer cleared, so that Trig() builds one aimed at the new boss.
        world().destroyImmediate(*bossObj);
        if (trigger) world().destroyImmediate(trigger->object());
        trigger = nullptr;
        frame();
    }
}

} // namespace
