// Stage flow: start, pause, win, game over, restart in place; the score count-up and the
// floating texts; the countdown and its time-up rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "game/shmup/script/enemies/Enemy.h"
#include "game/shmup/script/misc/FloatingScore.h"
#include "game/shmup/script/misc/PermamentElementOnMap.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/misc/StartMenu.h"
#include "game/shmup/script/misc/TimerManager.h"
#include "game/shmup/script/player/Arsenal.h"
#include "game/shmup/script/player/PlayerShip.h"
#include "tests/game/shmup/Stage1Scene.h"

namespace {

using stage1::Status;

// Adds nothing to the shared stage scene; it gives these tests a suite name of their own, apart
// from the timer label suite and the player suite built on the same base.
class Stage1FlowTest : public stage1::Stage1Scene {};

TEST_F(Stage1FlowTest, WaitingStartShowsStartScreenUntilStartScene) {
    BuildStage(Status::WaitingStart);
    frame();
    EXPECT_EQ(Stage().currentSceneStatus, Status::WaitingStart);
    EXPECT_TRUE(Screen("Start").activeSelf());
    EXPECT_FALSE(Screen("Game").activeSelf());
    EXPECT_FALSE(Screen("Pause").activeSelf());
    EXPECT_FALSE(Screen("Win").activeSelf());
    EXPECT_FALSE(Screen("GameOver").activeSelf());
    EXPECT_EQ(ScoreLabel(), "Score: 0");
    // StartScene takes effect inside the call: status and screens are checked with no frame in
    // between.
    Stage().StartScene();
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
    EXPECT_FALSE(Screen("Start").activeSelf());
    EXPECT_TRUE(Screen("Game").activeSelf());
}

TEST_F(Stage1FlowTest, PlayingInitialStatusStartsAtOnce) {
    BuildStage(Status::Playing);
    frame();
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
    EXPECT_FALSE(Screen("Start").activeSelf());
    EXPECT_TRUE(Screen("Game").activeSelf());
}

TEST_F(Stage1FlowTest, ManagersRecordThemselvesAndClearWhenDestroyed) {
    BuildStage();
    EXPECT_EQ(shmup::SceneManager::sceneManager, &Stage());
    EXPECT_EQ(shmup::TimerManager::timerManager, &Countdown());
    // The countdown's static is cleared as well, although just the stage's object is destroyed.
    // The frame gives the destruction time to go through before the statics are read.
    world().destroy(Stage().object());
    frame();
    EXPECT_EQ(shmup::SceneManager::sceneManager, nullptr);
    EXPECT_EQ(shmup::TimerManager::timerManager, nullptr);
}

TEST_F(Stage1FlowTest, PauseStopsTimeAndResumes) {
    BuildStage();
    frame();
    Stage().Pause(true);
    EXPECT_EQ(Stage().currentSceneStatus, Status::Paused);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(Screen("Pause").activeSelf());
    // With a time scale of 0 the scene clock must not move at all, so the two readings are
    // compared exactly and without a tolerance.
    const float before = SceneTime();
    frames(10);
    EXPECT_EQ(SceneTime(), before);
    Stage().Pause(false);
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(Screen("Pause").activeSelf());
}

TEST_F(Stage1FlowTest, ResumeDoesNothingOnAFinishedOrUnstartedStage) {
    // Both states must ignore a pause request in either direction. The stage is rebuilt for each,
    // so nothing carries over from the pass before.
    for (Status status : {Status::WaitingStart, Status::sceneEnd}) {
        BuildStage(Status::WaitingStart);
        frame();
        SetStatus(status);
        // Time is stopped by hand so that a resume which wrongly went through would show up as a
        // scale of 1.
        world().clock().setTimeScale(0.0f);
        Stage().Pause(false);
        EXPECT_EQ(Stage().currentSceneStatus, status);
        EXPECT_EQ(TimeScale(), 0.0f);
        Stage().Pause(true);
        EXPECT_EQ(Stage().currentSceneStatus, status);
        EXPECT_FALSE(Screen("Pause").activeSelf());
    }
}

TEST_F(Stage1FlowTest, WinAndGameOverEndTheStage) {
    // One row for each ending: which call to make, the log line it writes and the screen it opens.
    struct Case {
        bool win;
        const char* line;
        const char* screen;
    };
    for (const Case& c : {Case{true, "Win", "Win"}, Case{false, "GameOver", "GameOver"}}) {
        BuildStage();
        frame();
        if (c.win) Stage().Win();
        else Stage().GameOver();
        EXPECT_TRUE(log().contains(engine::LogLevel::Log, c.line));
        EXPECT_EQ(Stage().currentSceneStatus, Status::sceneEnd);
        EXPECT_EQ(TimeScale(), 0.0f);
        EXPECT_TRUE(Screen(c.screen).activeSelf());
        // The game screen stays active beneath the end screen, unlike the start screen, which goes
        // away when play begins.
        EXPECT_TRUE(Screen("Game").activeSelf());
    }
}

TEST_F(Stage1FlowTest, CountUpSequenceAtAnEighthOfASecond) {
    BuildStage();
    // GainScore takes its first step within the call, using the length of the frame just run. This
    // frame sets that length to an eighth of a second.
    frame(0.125);
    engine::Object& where = At("Enemy", {});
    Stage().GainScore(100, where.transform());
    // The expected figures fit a blend that starts from the last value and whose factor grows by a
    // quarter each step: 0 to 25, then halfway to 100 is 62.5, shown as 63, then three quarters of
    // the rest is 90.6, shown as 91, then 100.
    EXPECT_EQ(ScoreLabel(), "Score: 25");
    frame(0.125);
    EXPECT_EQ(ScoreLabel(), "Score: 63");
    frame(0.125);
    EXPECT_EQ(ScoreLabel(), "Score: 91");
    frame(0.125);
    EXPECT_EQ(ScoreLabel(), "Score: 100");
    // The label reaches 100 one frame before the total does. Code that needs the settled score
    // must not read totalScore while a count-up is running.
    EXPECT_EQ(Stage().totalScore, 0);
    frame(0.125);
    EXPECT_EQ(Stage().totalScore, 100);
}

TEST_F(Stage1FlowTest, NewPointsFinishTheRunningCountUp) {
    BuildStage();
    frame(0.125);
    engine::Object& where = At("Enemy", {});
    Stage().GainScore(100, where.transform());
    frame(0.125);
    ASSERT_EQ(ScoreLabel(), "Score: 63");
    Stage().GainScore(50, where.transform());
    // The second gain books the first in full at once, although the label had got no further than
    // 63. One animation remains, now counting from 100 to 150.
    EXPECT_EQ(Stage().totalScore, 100);
    EXPECT_EQ(Stage().scoreAnimations, 1);
    // Forty frames of 1/64 s are 0.625 s, longer than the half second that a count-up needs.
    frames(40);
    EXPECT_EQ(Stage().totalScore, 150);
    EXPECT_EQ(ScoreLabel(), "Score: 150");
}

TEST_F(Stage1FlowTest, CountUpHoldsAtWinAndRestartClearsIt) {
    BuildStage();
    frame(0.125);
    engine::Object& where = At("Enemy", {});
    Stage().GainScore(100, where.transform());
    frame(0.125);
    Stage().Win();
    // Win sets the time scale to 0, so the count-up freezes at 63 instead of running on behind the
    // end screen.
    frames(10);
    EXPECT_EQ(ScoreLabel(), "Score: 63");
    Stage().Restart();
    EXPECT_EQ(ScoreLabel(), "Score: 0");
    EXPECT_EQ(Stage().totalScore, 0);
    EXPECT_EQ(Stage().scoreAnimations, 0);
    // Time runs again after the restart. A count-up left over from the old run would raise the
    // label during these frames.
    frames(40);
    EXPECT_EQ(ScoreLabel(), "Score: 0");
}

TEST_F(Stage1FlowTest, ScoresUseDigitGroups) {
    BuildStage();
    frame();
    engine::Object& where = At("Enemy", {});
    Stage().GainScore(1234567, where.transform());
    frames(40);
    EXPECT_EQ(ScoreLabel(), "Score: 1,234,567");
    EXPECT_EQ(Stage().totalScore, 1234567);
    // Beyond single precision the label still ends on the exact total.
    Stage().GainScore(98765431, where.transform());
    frames(40);
    // 1,234,567 + 98,765,431 = 99,999,998. Floats of this size lie 8 apart, so a float would hold
    // 100,000,000 instead; the final total and label therefore cannot come from the blended value.
    EXPECT_EQ(Stage().totalScore, 99999998);
    EXPECT_EQ(ScoreLabel(), "Score: 99,999,998");
}

TEST_F(Stage1FlowTest, FloatingTextsAreReusedOldestFirst) {
    BuildStage();
    frame();
    engine::Transform& holder = *Stage().scoreGarbage;
    ASSERT_EQ(holder.childCount(), 1u);
    // The pointer is kept because showing a text moves the object out of the holder, after which
    // child(0) no longer leads to it.
    engine::Object* first = &holder.child(0)->object();
    Stage().ShowFloatingText("10", {});
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(holder.childCount(), 0u);
    EXPECT_EQ(first->parent(), &Stage().gameSceneTransform->object());
    EXPECT_EQ(first->getComponent<engine::Text>()->text, "10");
    // The reused text became the template: a second text at once is a clone.
    Stage().ShowFloatingText("20", {});
    EXPECT_EQ(Stage().gameSceneTransform->childCount(), 2u);
    // Long enough for both texts to run out. They go back to the holder switched off, the older
    // one in front.
    seconds(1.1);
    EXPECT_EQ(holder.childCount(), 2u);
    EXPECT_FALSE(first->activeSelf());
    Stage().ShowFloatingText("30", {});
    // The third text takes the front child, which is the first object again, and leaves the clone
    // idle. No further clone is made while an idle text is at hand.
    EXPECT_EQ(holder.childCount(), 1u);
    EXPECT_TRUE(first->activeSelf());
}

TEST_F(Stage1FlowTest, FloatingTextWithoutTemplateOrIdleTextIsSkipped) {
    BuildStage();
    frame();
    // Removes the one idle text before any has been shown, so there is neither a text to reuse nor
    // a template to clone. The call then has to warn and return.
    world().destroyImmediate(Stage().scoreGarbage->child(0)->object());
    Stage().ShowFloatingText("10", {});
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no floating text"));
}

// A remaining time in seconds and the label it must give.
struct TimerLabelCase {
    float seconds;
    const char* label;
};

// Mixes in WithParamInterface instead of deriving from TestWithParam, because the stage scene
// already brings in the googletest base class and a second copy of it would clash.
class Stage1TimerLabelTest : public stage1::Stage1Scene, public ::testing::WithParamInterface<TimerLabelCase> {};

TEST_P(Stage1TimerLabelTest, Formats) {
    BuildStage();
    // The field and the argument get the same value, so the expected label holds whichever of the
    // two is read.
    Countdown().timeLeft = GetParam().seconds;
    Countdown().UpdateTimerGUI(GetParam().seconds);
    EXPECT_EQ(TimerLabel(), GetParam().label);
}

// Under a minute just the seconds are shown, from a minute on both parts. 3725 s is 62 minutes and
// 5 seconds, and the minutes wrap at 60 to give 02:05. 59.9996 counts as a full minute and so
// changes to the longer form, and -0.7 shows as 00 with no minus sign.
INSTANTIATE_TEST_SUITE_P(Labels, Stage1TimerLabelTest,
                         ::testing::Values(TimerLabelCase{75.4f, "01:15"}, TimerLabelCase{9.2f, "09"},
                                           TimerLabelCase{60.0f, "01:00"}, TimerLabelCase{600.0f, "10:00"},
                                           TimerLabelCase{3725.0f, "02:05"}, TimerLabelCase{0.0f, "00"},
                                           TimerLabelCase{59.9996f, "01:00"}, TimerLabelCase{-0.7f, "00"},
                                           TimerLabelCase{42.0f, "42"}));

TEST_F(Stage1FlowTest, CountdownRunsOnlyWhilePlaying) {
    BuildStage(Status::Playing, true, 10.0f);
    frame();
    seconds(2.0);
    EXPECT_NEAR(Countdown().timeLeft, 8.0f, 0.05f);
    Stage().Pause(true);
    // Thirty frames are about 0.47 s. Had they counted, the time left would be near 7.5, well
    // outside the tolerance around 7.98.
    frames(30);
    Stage().Pause(false);
    frame();
    EXPECT_NEAR(Countdown().timeLeft, 8.0f - 1.0f / 64.0f, 0.05f);
}

TEST_F(Stage1FlowTest, TimerLabelShownOnlyWhenUsed) {
    // The label must follow the setting in both directions, so the scene is built once with the
    // timer and once without.
    for (bool used : {true, false}) {
        BuildStage(Status::Playing, used);
        frame();
        EXPECT_EQ(timerText_->object().activeSelf(), used);
    }
}

TEST_F(Stage1FlowTest, GainTimeAddsSecondsWithAFloatingText) {
    BuildStage(Status::Playing, true, 10.0f);
    frame();
    // Fetched before GainTime, since that call takes the text out of the holder to show it.
    engine::Object* text = &Stage().scoreGarbage->child(0)->object();
    Countdown().GainTime(5.0f, {0.0f, 3.0f, 0.0f});
    // The bonus is first noted in timeBonus and reaches timeLeft with the next frame. Two frames
    // of play have then passed, so about 14.97 s remain.
    EXPECT_EQ(Countdown().timeBonus, 5.0f);
    EXPECT_EQ(text->getComponent<engine::Text>()->text, "+ 5 seconds");
    frame();
    EXPECT_GT(Countdown().timeLeft, 14.9f);
}

TEST_F(Stage1FlowTest, PausedCountdownAccruesPausedSeconds) {
    BuildStage(Status::Playing, true, 10.0f);
    frame();
    // This flag stops the countdown alone; the stage stays in play and scene time goes on. The
    // three seconds must not be charged afterwards either: about 9.98 s remain, not 6.98.
    Countdown().pauseTime = true;
    seconds(3.0);
    Countdown().pauseTime = false;
    frame();
    EXPECT_NEAR(Countdown().timeLeft, 10.0f - 1.0f / 64.0f, 0.05f);
}

TEST_F(Stage1FlowTest, TimeUpLosesTheStage) {
    BuildStage(Status::Playing, true, 1.0f);
    Countdown().whenTimeUp = shmup::TimerManager::TimeRule::LoseTheStage;
    frame();
    seconds(1.2);
    EXPECT_EQ(Stage().currentSceneStatus, Status::sceneEnd);
    EXPECT_TRUE(Screen("GameOver").activeSelf());
    // The clock ran 0.2 s past the end, yet the value stops at exactly 0 and does not turn
    // negative.
    EXPECT_EQ(Countdown().timeLeft, 0.0f);
}

TEST_F(Stage1FlowTest, TimeUpLosesALifeAndRestartsTheCountdown) {
    BuildStage(Status::Playing, true, 1.0f);
    engine::Object& shipObj = At("Ship", {});
    shmup::PlayerShip& ship = shipObj.addComponent<shmup::PlayerShip>();
    Countdown().playerShip = &ship;
    frame();
    // These flags are cleared after the first frame because the ship starts out protected and
    // gliding in, which would block the hit and hold the countdown. Clearing them earlier would be
    // undone by the ship's own start.
    ship.invulnerable = false;
    ship.respawnAnimationOn = false;
    Countdown().pauseTime = false;
    seconds(1.1);
    // The rule was left at its default, so the default costs a life and does not end the stage.
    EXPECT_EQ(ship.currentLives, ship.startLives - 1);
    // A hit pauses the countdown, which restarted at full length.
    EXPECT_GT(Countdown().timeLeft, 0.5f);
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
}

TEST_F(Stage1FlowTest, TimeUpWhileInvulnerableStillRestartsTheCountdown) {
    BuildStage(Status::Playing, true, 1.0f);
    engine::Object& shipObj = At("Ship", {});
    shmup::PlayerShip& ship = shipObj.addComponent<shmup::PlayerShip>();
    Countdown().playerShip = &ship;
    frame();
    ship.respawnAnimationOn = false;
    // Here the protection stays on, so the hit sent when time runs out is ignored and no life is
    // lost.
    ASSERT_TRUE(ship.invulnerable);
    Countdown().pauseTime = false;
    seconds(1.05);
    EXPECT_EQ(ship.currentLives, ship.startLives);
    // Of the 1.05 s, one second uses up the first countdown and 0.05 s falls into the next, which
    // leaves about 0.95 s. Were the restart tied to the loss of a life, the value would stay at 0.
    EXPECT_GT(Countdown().timeLeft, 0.9f);
}

TEST_F(Stage1FlowTest, RestartWhilePausedResumesAndReshowsStart) {
    // A restart returns to the status the stage was built with, not to the one it had when Restart
    // was called, so both are tried.
    for (Status initial : {Status::Playing, Status::WaitingStart}) {
        BuildStage(initial);
        frame();
        Stage().StartScene();
        Stage().Pause(true);
        Stage().Restart();
        EXPECT_FALSE(Screen("Pause").activeSelf());
        // The pause had set the scale to 0; the restart has to put it back to 1, or the new run
        // would stand still.
        EXPECT_EQ(TimeScale(), 1.0f);
        EXPECT_EQ(Stage().currentSceneStatus, initial == Status::Playing ? Status::Playing : Status::WaitingStart);
        EXPECT_EQ(Screen("Start").activeSelf(), initial == Status::WaitingStart);
    }
}

TEST_F(Stage1FlowTest, RestartIntoTheStartScreenShowsTheNewRunsCountdown) {
    BuildStage(Status::WaitingStart, true, 90.0f);
    frame();
    EXPECT_EQ(TimerLabel(), "01:30");
    Stage().StartScene();
    // 90 s less 20 s is 70 s, shown as 01:10, so the label differs clearly from its starting text
    // before the restart.
    seconds(20.0);
    ASSERT_EQ(TimerLabel(), "01:10");
    Stage().Win();
    Stage().Restart();
    EXPECT_TRUE(Screen("Start").activeSelf());
    // The label must be rewritten by Restart itself, because no frame has run since and the
    // countdown is not ticking on the start screen.
    EXPECT_EQ(TimerLabel(), "01:30");
    EXPECT_FLOAT_EQ(Countdown().timeLeft, 90.0f);
    seconds(5.0); // the countdown waits with the stage
    EXPECT_EQ(TimerLabel(), "01:30");
}

TEST_F(Stage1FlowTest, RestartWithoutScheduleRigOrBossWarnsAndGoesOn) {
    BuildStage();
    frame();
    Stage().Restart();
    // The bare stage has none of these helpers. Each missing one costs a warning, and the restart
    // still carries through to Playing.
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no wave schedule"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no boss"));
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
}

// The clean-up goes by tag, but with exceptions: templates and inactive objects keep their place
// even with the Bullet tag, and a bonus that has a PermamentElementOnMap component is spared.
TEST_F(Stage1FlowTest, RestartDestroysBulletsAndPlainBonusesOnly) {
    BuildStage();
    engine::Object& bullet = At("Bullet", {});
    bullet.setTag("Bullet");
    engine::Object& bulletTemplate = world().createTemplate("BulletTemplate");
    bulletTemplate.setTag("Bullet");
    engine::Object& inactiveBullet = At("Parked", {});
    inactiveBullet.setTag("Bullet");
    inactiveBullet.setActive(false);
    engine::Object& bonus = At("Bonus", {});
    bonus.setTag("Bonus");
    engine::Object& kept = At("KeptBonus", {});
    kept.setTag("Bonus");
    kept.addComponent<shmup::PermamentElementOnMap>();
    frame();
    // Taken before the restart, so that the survival of both objects can be asked of the Ref and
    // not read through a reference that might be dangling.
    engine::Ref<engine::Object> tpl(bulletTemplate);
    engine::Ref<engine::Object> parked(inactiveBullet);
    Stage().Restart();
    frame();
    EXPECT_EQ(world().find("Bullet"), nullptr);
    EXPECT_EQ(world().find("Bonus"), nullptr);
    EXPECT_NE(world().find("KeptBonus"), nullptr);
    EXPECT_TRUE(tpl);
    EXPECT_TRUE(parked);
}

TEST_F(Stage1FlowTest, RestartCancelsAPendingWin) {
    BuildStage();
    frame();
    Stage().invoke("Win", 0.5f);
    Stage().Restart();
    // Runs well past the half second after which the delayed Win would have fired.
    seconds(1.0);
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
    EXPECT_FALSE(Screen("Win").activeSelf());
}

TEST_F(Stage1FlowTest, RestartRestoresPermanentEnemiesOnceEach) {
    BuildStage();
    engine::Object& enemyObj = At("Guard", {});
    shmup::Enemy& enemy = enemyObj.addComponent<shmup::Enemy>();
    // Set before the first frame, so that 2 is the value on record when the restart refills the
    // enemy.
    enemy.hp = 2.0f;
    enemyObj.addComponent<shmup::PermamentElementOnMap>();
    frame();
    // The component has entered its object in the stage's list by the end of the first frame. The
    // explicit call after this is a duplicate and must not add a second entry.
    ASSERT_EQ(Stage().elementsOnMapAtStart.size(), 1u);
    shmup::SceneManager::EnableThisObjectAtEachRestart(enemyObj);
    EXPECT_EQ(Stage().elementsOnMapAtStart.size(), 1u);
    // Damage of 5 against 2 hit points kills the enemy, but a permanent enemy is switched off
    // rather than destroyed. That is what lets the restart bring it back.
    enemy.TakeDamage(5.0f);
    EXPECT_FALSE(enemyObj.activeSelf());
    Stage().Restart();
    EXPECT_TRUE(enemyObj.activeSelf());
    EXPECT_FALSE(enemy.dying);
    EXPECT_EQ(enemy.hp, 2.0f);
}

TEST_F(Stage1FlowTest, RestartDropsDestroyedRegisteredObjects) {
    BuildStage();
    engine::Object& clone = At("Clone", {});
    clone.addComponent<shmup::PermamentElementOnMap>();
    frame();
    ASSERT_EQ(Stage().elementsOnMapAtStart.size(), 1u);
    world().destroy(clone);
    frame();
    Stage().Restart();
    // The entry outlives its object until the restart, which must drop it and not try to switch on
    // something that is gone.
    EXPECT_TRUE(Stage().elementsOnMapAtStart.empty());
}

TEST_F(Stage1FlowTest, StartButtonAppliesTheMenuAndStartsPlay) {
    BuildStage(Status::WaitingStart, false);
    engine::Object& menuObj = At("Menu", {});
    auto& mode = At("Mode", {}).addComponent<engine::Dropdown>();
    // The position in this list chooses the fire mode: index 1 gives autofire, and index 3 lies
    // beyond the modes the menu knows.
    mode.options = {"forever", "auto", "charge", "bogus"};
    auto& weapon = At("Weapon", {}).addComponent<engine::Dropdown>();
    weapon.options = {"missile"};
    auto& toggle = At("Timer", {}).addComponent<engine::Toggle>();
    auto& arsenal = At("Arsenal", {}).addComponent<shmup::Arsenal>();
    shmup::StartMenu& menu = menuObj.addComponent<shmup::StartMenu>();
    menu.fireMode = &mode;
    menu.secondaryWeapon = &weapon;
    menu.timerToggle = &toggle;
    menu.arsenal = &arsenal;
    frame();
    mode.setValue(1);
    toggle.setIsOn(true);
    menu.StartButton();
    EXPECT_EQ(arsenal.fireButtonDown, shmup::Arsenal::FireButtonDown::autofire);
    // The stage was built without a timer, so both the setting and the visible label come from the
    // toggle.
    EXPECT_TRUE(Countdown().useTimer);
    EXPECT_TRUE(timerText_->object().activeSelf());
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
    // An option beyond the known fire modes, or a weapon the arsenal lacks, keeps the setting.
    mode.setValue(3);
    // The second press is made during play. Both bad choices are logged, and autofire from the
    // first press stays in force.
    menu.StartButton();
    EXPECT_EQ(arsenal.fireButtonDown, shmup::Arsenal::FireButtonDown::autofire);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no fire mode 3"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no secondary weapon 0"));
}

} // namespace
