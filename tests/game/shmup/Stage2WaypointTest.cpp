/*
 * Checks two kinds of path movement frame by frame at 1/64 s. In the first half a schedule
 * releases waves after their delays, and a wave clones an enemy template whose copies fly the
 * wave's path while the wave counts those released, on the path and destroyed. In the second half
 * a rig carrying a camera pivot travels between waypoints that bring their own speed, pause and
 * rotation settings. Both halves depend on the shared stage manager being in the Playing state, so
 * the fixtures create it before anything else. Expected times allow a frame or so of slack,
 * because events happen on frame boundaries.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "game/shmup/script/enemies/Enemy.h"
#include "game/shmup/script/enemies/enemyWaypoint/EmenyFollowWaypoints.h"
#include "game/shmup/script/enemies/enemyWaypoint/EnemyEmitter.h"
#include "game/shmup/script/enemies/enemyWaypoint/EnemyEmitterManager.h"
#include "game/shmup/script/waypoint/FollowWaypoints.h"
#include "game/shmup/script/waypoint/WaypointInfo.h"
#include "tests/game/shmup/Stage2Scene.h"

using engine::Vec3;
using shmup::EnemyEmitter;
using shmup::FollowWaypoints;
using State = shmup::EnemyEmitter::MyState;

namespace {

// Gives the tests a playing stage and a builder for waves. Schedules are put together in the tests
// themselves, since their delays are what is being measured.
class Stage2WaveTest : public stage2::Stage2Scene {
protected:
    void SetUp() override { Stage(); }

    // One template serves all waves of a test, so a change made to it would reach later clones of
    // every wave. It carries both the mover and the Enemy component, with 20 hit points and a
    // score of 50 that the chain test counts on.
    engine::Object& EnemyTemplate() {
        if (!enemyTpl_) {
            enemyTpl_ = &world().createTemplate("WaveEnemy");
            enemyTpl_->addComponent<shmup::EmenyFollowWaypoints>();
            auto& enemy = enemyTpl_->addComponent<shmup::Enemy>();
            enemy.hp = 20.0f;
            enemy.score = 50;
            enemy.vulnerable = true;
            enemy.destroyable = true;
        }
        return *enemyTpl_;
    }

    // A wave at `position` whose children are the further points of its path.
    EnemyEmitter& Wave(const std::string& name, Vec3 position, const std::vector<Vec3>& children, int number,
                       float rate, float speed = 6.0f) {
        // The wave's own position is the first point of the path and the children follow in order.
        // At() sets world positions, so the child points are given in world space and not relative
        // to the wave.
        engine::Object& obj = At(name, position);
        for (std::size_t i = 0; i < children.size(); ++i)
            At(name + "_wp" + std::to_string(i), children[i], &obj);
        auto& wave = obj.addComponent<EnemyEmitter>();
        wave.enemy = &EnemyTemplate();
        wave.enemyNumber = number;
        wave.emissionRate = rate;
        wave.enemySpeed = speed;
        wave.enemyRotationSpeed = 2.0f;
        return wave;
    }

    // Frames until the condition holds (at most 20 s); returns the scene time then.
    template <typename F>
    float FramesUntil(F done) {
        // The condition is tested before each frame, so one that already holds costs no time. The
        // limit is 20 * 64 = 1280 frames, or 20 s, and running out of it fails the check that
        // follows.
        for (int i = 0; i < 20 * 64 && !done(); ++i) frame();
        EXPECT_TRUE(done());
        return SceneTime();
    }

    engine::Object* enemyTpl_ = nullptr;
};

TEST_F(Stage2WaveTest, ScheduleReleasesEachWaveAfterItsDelay) {
    EnemyEmitter& a = Wave("A", Vec3(0), {Vec3(0, 0, 5)}, 1, 10.0f);
    EnemyEmitter& b = Wave("B", Vec3(3, 0, 0), {Vec3(3, 0, 5)}, 1, 10.0f);
    auto& schedule = world().createObject("Schedule").addComponent<shmup::EnemyEmitterManager>();
    // Delays are relative to the entry before: A is due 2 s after the start and B 3 s after A's
    // release, not 3 s after the start.
    schedule.emitters = {{&a, 2.0f}, {&b, 3.0f}};
    frame();
    // nextEmission holds the start time plus the first delay, so taking off 2.0 gives back the
    // time at which the schedule began.
    const float started = schedule.nextEmission - 2.0f;
    EXPECT_NEAR(started, SceneTime(), 1e-5f);
    const float releasedA = FramesUntil([&] { return a.currentState == State::on; });
    EXPECT_GT(releasedA - started, 2.0f);
    // A release is due strictly after its delay and happens on a frame, so it may be up to one
    // frame of 1/64 s late; 1e-4 covers float rounding.
    EXPECT_LE(releasedA - started, 2.0f + 1.0f / 64.0f + 1e-4f);
    EXPECT_EQ(schedule.count, 1);
    EXPECT_EQ(b.currentState, State::waiting);
    const float releasedB = FramesUntil([&] { return b.currentState == State::on; });
    EXPECT_GT(releasedB - releasedA, 3.0f);
    EXPECT_LE(releasedB - releasedA, 3.0f + 1.0f / 64.0f + 1e-4f);
    EXPECT_TRUE(schedule.endReached);
}

TEST_F(Stage2WaveTest, AWaveMayAppearTwiceInTheSchedule) {
    EnemyEmitter& a = Wave("A", Vec3(0), {Vec3(0, 0, 50)}, 1, 0.1f, 1.0f);
    auto& schedule = world().createObject("Schedule").addComponent<shmup::EnemyEmitterManager>();
    schedule.emitters = {{&a, 0.1f}, {&a, 1.0f}};
    frame();
    FramesUntil([&] { return a.enemyCount == 1; });
    // A Ref turns empty when its object is destroyed, which lets the test tell a destroyed clone
    // from one that was merely switched off.
    engine::Ref<engine::Object> firstRun = a.enemies[0];
    FramesUntil([&] { return schedule.endReached; });
    frame();
    EXPECT_FALSE(firstRun); // the second activation started the wave over
    // The wave has a single enemy and had turned off after releasing it in the first run, so being
    // on again proves the second activation.
    EXPECT_EQ(a.currentState, State::on);
}

TEST_F(Stage2WaveTest, ScheduleWaitsWhileTheStageIsNotPlaying) {
    EnemyEmitter& a = Wave("A", Vec3(0), {Vec3(0, 0, 5)}, 1, 10.0f);
    auto& schedule = world().createObject("Schedule").addComponent<shmup::EnemyEmitterManager>();
    schedule.emitters = {{&a, 0.5f}};
    frame();
    SetStatus(shmup::SceneManager::SceneStatus::WaitingStart);
    // Four times the 0.5 s delay, so the wave would long have been released if the schedule did
    // not look at the stage status.
    seconds(2.0);
    EXPECT_EQ(a.currentState, State::waiting);
    // The delay ran on the scene clock meanwhile: the first playing frame releases it.
    SetStatus(shmup::SceneManager::SceneStatus::Playing);
    frame();
    EXPECT_EQ(a.currentState, State::on);
}

// With no entries the end is reached without counting a release, and a reset followed by a new
// start leads to the same result instead of reading past the empty list.
TEST_F(Stage2WaveTest, EmptyScheduleEndsAtOnce) {
    auto& schedule = world().createObject("Schedule").addComponent<shmup::EnemyEmitterManager>();
    frames(3);
    EXPECT_TRUE(schedule.endReached);
    EXPECT_EQ(schedule.count, 0);
    schedule.ResetEmitters();
    schedule.StartMe();
    frame();
    EXPECT_TRUE(schedule.endReached);
}

TEST_F(Stage2WaveTest, WaveReleasesAtItsRateThenTurnsOff) {
    EnemyEmitter& wave = Wave("A", Vec3(0), {Vec3(0, 0, 50)}, 3, 0.5f, 1.0f);
    frame();
    wave.ActivateMe();
    const float start = SceneTime();
    EXPECT_EQ(wave.currentState, State::on);
    // The list has its full size from activation; the slots are filled as clones are released, and
    // enemyCount tells how many have been.
    ASSERT_EQ(wave.enemies.size(), 3u);
    std::vector<float> releases;
    for (int i = 0; i < 200 && releases.size() < 3; ++i) {
        const int before = wave.enemyCount;
        frame();
        if (wave.enemyCount > before) releases.push_back(SceneTime() - start);
    }
    ASSERT_EQ(releases.size(), 3u);
    // Each release is due strictly after its time, so each lands one frame late and the
    // next is counted from the frame it happened in.
    const float f = 1.0f / 64.0f;
    // 0.5 s is exactly 32 frames, so the first release falls on frame 33 at 0.5156 s. Counting on
    // from there puts the others on frames 66 and 99.
    EXPECT_NEAR(releases[0], 0.5f + f, 1e-4f);
    EXPECT_NEAR(releases[1], 1.0f + 2 * f, 1e-4f);
    EXPECT_NEAR(releases[2], 1.5f + 3 * f, 1e-4f);
    // Off means that nothing is left to release; the three clones are still flying, as the
    // on-screen count shows.
    EXPECT_EQ(wave.currentState, State::off);
    EXPECT_EQ(wave.enemyOnScreen, 3);
    for (const auto& clone : wave.enemies) {
        ASSERT_TRUE(clone);
        auto* mover = clone->getComponent<shmup::EmenyFollowWaypoints>();
        auto* enemy = clone->getComponent<shmup::Enemy>();
        ASSERT_NE(mover, nullptr);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(mover->myEnemyEmitter.get(), &wave);
        EXPECT_FLOAT_EQ(mover->speed, 1.0f);
        EXPECT_FLOAT_EQ(mover->rotationSpeed, 2.0f);
        EXPECT_EQ(enemy->myEnemyEmitter.get(), &wave);
    }
}

// The path is 4 units long and is flown at 8 units per second, so it takes about 0.5 s or 32
// frames; the loop allows 128.
TEST_F(Stage2WaveTest, CloneFollowsThePathAndLeavesAtItsEnd) {
    EnemyEmitter& wave = Wave("A", Vec3(0), {Vec3(0, 0, 2), Vec3(2, 0, 2)}, 1, 0.0f, 8.0f);
    frame();
    wave.ActivateMe();
    frame();
    ASSERT_TRUE(wave.enemies[0]);
    // The reference stays usable after the clone leaves, because reaching the end deactivates it
    // and does not destroy it.
    engine::Object& clone = *wave.enemies[0];
    auto* mover = clone.getComponent<shmup::EmenyFollowWaypoints>();
    EXPECT_EQ(wave.enemyOnScreen, 1);
    bool sawCorner = false;
    for (int i = 0; i < 128 && clone.activeSelf(); ++i) {
        frame();
        if (mover->nextWaypoint == 2) sawCorner = true;
        if (clone.activeSelf()) {
            // Heading for its target: it faces the way it flies.
            EXPECT_LE(clone.transform().position().x, 2.0f + 1e-4f);
        }
    }
    EXPECT_TRUE(sawCorner);
    EXPECT_FALSE(clone.activeSelf());
    EXPECT_NEAR(glm::distance(clone.transform().position(), Vec3(2, 0, 2)), 0.0f, 0.01f);
    EXPECT_EQ(wave.enemyOnScreen, 0);
    // It stays listed until the wave resets.
    EXPECT_EQ(wave.enemies[0].get(), &clone);
}

TEST_F(Stage2WaveTest, PathFollowsTheWaveWhenItMoves) {
    EnemyEmitter& wave = Wave("A", Vec3(0), {Vec3(0, 0, 10)}, 1, 0.0f, 1.0f);
    frame();
    wave.ActivateMe();
    frame();
    ASSERT_EQ(wave.enemyOnScreen, 1);
    wave.transform().setPosition(Vec3(4, 0, 0));
    // Path points are worked out again from the transforms while the wave runs. Moving the parent
    // by 4 in x carries the child along, so both points shift and the second becomes (4, 0, 10).
    frame();
    ASSERT_EQ(wave.waypoints.size(), 2u);
    EXPECT_EQ(wave.waypoints[0], Vec3(4, 0, 0));
    EXPECT_EQ(wave.waypoints[1], Vec3(4, 0, 10));
}

TEST_F(Stage2WaveTest, ResetDestroysEveryCloneIncludingThoseThatLeft) {
    // Half a unit at 20 units per second is covered in two frames, so both clones have left the
    // path well within the 20 frames below.
    EnemyEmitter& a = Wave("A", Vec3(0), {Vec3(0, 0, 0.5f)}, 2, 0.0f, 20.0f);
    auto& schedule = world().createObject("Schedule").addComponent<shmup::EnemyEmitterManager>();
    schedule.emitters = {{&a, 0.0f}};
    frames(20);
    ASSERT_EQ(a.enemyCount, 2);
    // Copied before the reset, because the wave's own list can no longer be relied on to find the
    // old clones afterwards.
    std::vector<engine::Ref<engine::Object>> clones(a.enemies.begin(), a.enemies.end());
    ASSERT_TRUE(clones[0] && clones[1]);
    EXPECT_FALSE(clones[0]->activeSelf()); // both reached the end of the short path
    schedule.ResetEmitters();
    EXPECT_FALSE(schedule.endReached);
    EXPECT_EQ(a.enemyCount, 0);
    EXPECT_EQ(a.currentState, State::waiting);
    schedule.StartMe();
    // The counters are back at once, but the clones are checked after a frame. With a delay of 0
    // that same frame also releases the first entry again, hence the count of 1.
    frame();
    EXPECT_FALSE(clones[0]);
    EXPECT_FALSE(clones[1]);
    EXPECT_EQ(schedule.count, 1); // released again from the first entry
}

TEST_F(Stage2WaveTest, ActivatingARunningWaveStartsItOver) {
    EnemyEmitter& wave = Wave("A", Vec3(0), {Vec3(0, 0, 50)}, 3, 0.1f, 1.0f);
    frame();
    wave.ActivateMe();
    // At 0.1 s per enemy the third release comes after about 0.33 s, so the wave is off by now
    // with its clones still on their way.
    seconds(0.5);
    ASSERT_EQ(wave.currentState, State::off);
    engine::Ref<engine::Object> first = wave.enemies[0];
    // Written by hand so that the later zero shows a real reset and not a counter that was never
    // touched.
    wave.enemyDestroyed = 2;
    wave.ActivateMe();
    frame();
    EXPECT_FALSE(first);
    EXPECT_EQ(wave.currentState, State::on);
    EXPECT_EQ(wave.enemyCount, 0);
    EXPECT_EQ(wave.enemyDestroyed, 0);
    EXPECT_EQ(wave.enemyOnScreen, 3); // the on-path count is not cleared by a reset
}

// Works on the counters alone, with no clone released. CalculateChainScore returns the place of
// the kill in the chain, 1 and then 2, and ChainDestroyed takes one enemy off the path and returns
// true just for the last of the two.
TEST_F(Stage2WaveTest, ChainCountersAndTheLastOfTheWave) {
    EnemyEmitter& wave = Wave("A", Vec3(0), {Vec3(0, 0, 5)}, 2, 0.0f);
    wave.enemyOnScreen = 2;
    EXPECT_EQ(wave.CalculateChainScore(), 1);
    EXPECT_FALSE(wave.ChainDestroyed());
    EXPECT_EQ(wave.CalculateChainScore(), 2);
    EXPECT_TRUE(wave.ChainDestroyed());
    EXPECT_EQ(wave.enemyOnScreen, 0);
}

// Covers an enemy count of zero, a path with a single point and a mover that no wave released.
// None of them may hang, or leave the on-screen count above zero.
TEST_F(Stage2WaveTest, DegenerateWavesDoNotBreak) {
    EnemyEmitter& none = Wave("None", Vec3(0), {Vec3(0, 0, 5)}, 0, 0.0f);
    EnemyEmitter& lone = Wave("Lone", Vec3(5, 0, 0), {}, 1, 0.0f);
    frame();
    none.ActivateMe();
    lone.ActivateMe();
    frames(4);
    EXPECT_EQ(none.currentState, State::off);
    EXPECT_EQ(none.enemyCount, 0);
    // A wave without children: its clone has nowhere to go and leaves at once.
    ASSERT_TRUE(lone.enemies[0]);
    EXPECT_FALSE(lone.enemies[0]->activeSelf());
    EXPECT_EQ(lone.enemyOnScreen, 0);
    // A mover placed without a wave stands still.
    engine::Object& stray = world().instantiate(EnemyTemplate(), Vec3(9, 0, 9), engine::kQuatIdentity);
    frames(4);
    EXPECT_TRUE(stray.activeSelf());
    EXPECT_EQ(stray.transform().position(), Vec3(9, 0, 9));
}

TEST_F(Stage2WaveTest, DestroyingTheWholeWavePaysTheChainAndDropsItsBonus) {
    EnemyEmitter& wave = Wave("A", Vec3(0), {Vec3(0, 0, 50)}, 3, 0.05f, 1.0f);
    engine::Object& chainTpl = world().createTemplate("ChainBonus");
    wave.chainBonus = &chainTpl;
    frame();
    wave.ActivateMe();
    // The wave must have released its three enemies before the kills begin, because the chain is
    // complete only when the whole number has been destroyed.
    FramesUntil([&] { return wave.currentState == State::off; });
    frame();
    std::vector<int> scores;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(wave.enemies[static_cast<std::size_t>(i)]);
        auto* enemy = wave.enemies[static_cast<std::size_t>(i)]->getComponent<shmup::Enemy>();
        // 100 points of damage against 20 hit points kills with one hit, so the loop makes exactly
        // one kill per pass.
        enemy->TakeDamage(100.0f);
        scores.push_back(wave.enemyDestroyed);
    }
    EXPECT_EQ(scores, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(wave.enemyOnScreen, 0);
    // The bonus template has the same name as its copies, so templates are left out of the count.
    int drops = 0;
    for (engine::Object* obj : world().objects())
        if (obj->name() == "ChainBonus" && !obj->isTemplate()) ++drops;
    EXPECT_EQ(drops, 1);
    frame();
    // Chain points: 50 x 1 + 50 x 2 + 50 x 3, once the count-ups end.
    seconds(3.0);
    EXPECT_EQ(Stage().totalScore, 300);
}

TEST_F(Stage2WaveTest, StageRestartResetsTheWavesAndStartsTheScheduleAgain) {
    EnemyEmitter& a = Wave("A", Vec3(0), {Vec3(0, 0, 50)}, 2, 0.1f, 1.0f);
    auto& schedule = world().createObject("Schedule").addComponent<shmup::EnemyEmitterManager>();
    schedule.emitters = {{&a, 0.5f}};
    // The stage restart reaches the schedule through this pointer.
    Stage().enemyEmitterManager = &schedule;
    frame();
    FramesUntil([&] { return a.enemyCount == 2; });
    engine::Ref<engine::Object> clone = a.enemies[0];
    Stage().Restart();
    frame();
    EXPECT_FALSE(clone);
    EXPECT_EQ(a.currentState, State::waiting);
    EXPECT_EQ(schedule.count, 0);
    // The schedule started again at the restart and one frame has passed since, so 0.5 - 1/64 =
    // 0.4844 s of the first delay remain.
    EXPECT_NEAR(schedule.nextEmission - SceneTime(), 0.5f - 1.0f / 64.0f, 1e-4f);
}

// ---- stage rig -------------------------------------------------------------------------

class Stage2RigTest : public stage2::Stage2Scene {
protected:
    void SetUp() override { Stage(); }

    // The order of the calls sets the waypoint index: the first point made is waypoint 0.
    shmup::WaypointInfo& Point(Vec3 position, float speed, float pause = 0.0f) {
        engine::Object& obj = At("wp" + std::to_string(points_.size()), position);
        auto& info = obj.addComponent<shmup::WaypointInfo>();
        info.moveSpeed = speed;
        info.pause = pause;
        points_.push_back(&info);
        return info;
    }

    // Call it after the points have been made, since it copies the list as it stands. The rig
    // starts at (50, 0, 50), far from the points used here, so a jump to waypoint 0 cannot be
    // mistaken for staying in place.
    FollowWaypoints& Rig(FollowWaypoints::cycle mode) {
        engine::Object& obj = At("Rig", Vec3(50, 0, 50));
        pivot_ = &At("Pivot", Vec3(50, 0, 50), &obj);
        auto& rig = obj.addComponent<FollowWaypoints>();
        rig.cameraPivot = &pivot_->transform();
        rig.cycle_selected = mode;
        for (auto* p : points_) rig.waypoints.emplace_back(p);
        return rig;
    }

    // Runs frames until the rig heads for `target` (or the budget ends); returns the time taken.
    float Until(FollowWaypoints& rig, int target, bool wantPause, float budget = 30.0f) {
        // Target and pause flag must both match. Running out of budget raises no failure here; it
        // shows only in the returned time or in the checks that follow.
        const float start = SceneTime();
        while (SceneTime() - start < budget) {
            if (rig.nextWaypoint == target && rig.pause == wantPause) break;
            frame();
        }
        return SceneTime() - start;
    }

    std::vector<shmup::WaypointInfo*> points_;
    engine::Object* pivot_ = nullptr;
};

TEST_F(Stage2RigTest, OnceStopsForGoodAtTheLastWaypoint) {
    Point(Vec3(0), 4.0f);
    Point(Vec3(0, 0, 2), 4.0f);
    Point(Vec3(0, 0, 4), 4.0f);
    FollowWaypoints& rig = Rig(FollowWaypoints::cycle::Once);
    frame();
    EXPECT_EQ(rig.nextWaypoint, 1);
    // The rig is put on waypoint 0 and moves on in the same frame, covering 4/64 = 0.0625 units.
    EXPECT_NEAR(rig.transform().position().z, 4.0f / 64.0f, 1e-4f);
    seconds(2.0);
    EXPECT_TRUE(rig.stop);
    const Vec3 end = rig.transform().position();
    EXPECT_NEAR(glm::distance(end, Vec3(0, 0, 4)), 0.0f, 0.1f);
    seconds(1.0);
    EXPECT_EQ(rig.transform().position(), end);
}

// One unit at 8 units per second takes 8 frames, so the 64 frames allowed below are ample for
// reaching waypoint 1 and jumping back.
TEST_F(Stage2RigTest, RestartFromZeroJumpsBackAndWaitsWaypointZerosPause) {
    Point(Vec3(0), 8.0f, 0.5f).transform().setRotation(engine::euler(0, 90, 0));
    Point(Vec3(0, 0, 1), 8.0f);
    FollowWaypoints& rig = Rig(FollowWaypoints::cycle::restartFromZero);
    frame();
    // Start: at waypoint 0 with its rotation, waiting its pause before leg 1.
    EXPECT_TRUE(rig.pause);
    EXPECT_EQ(rig.transform().position(), Vec3(0));
    EXPECT_LT(engine::angle(rig.transform().rotation(), engine::euler(0, 90, 0)), 0.5f);
    EXPECT_NEAR(Until(rig, 1, false), 0.5f, 2.0f / 64.0f);
    // Moving now; once at waypoint 1 it jumps to waypoint 0 and pauses again.
    rig.transform().setRotation(engine::kQuatIdentity);
    for (int i = 0; i < 64 && !rig.pause; ++i) frame();
    EXPECT_TRUE(rig.pause);
    // The target is 1 and not 0, because the jump has already placed the rig on waypoint 0.
    EXPECT_EQ(rig.nextWaypoint, 1);
    EXPECT_EQ(rig.transform().position(), Vec3(0));
    // The rotation was set to identity just before the leg, so facing 90 degrees again shows that
    // the jump applies waypoint 0's rotation too.
    EXPECT_LT(engine::angle(rig.transform().rotation(), engine::euler(0, 90, 0)), 0.5f);
}

TEST_F(Stage2RigTest, IgnoreRotationNeverTurnsTheRig) {
    Point(Vec3(0), 8.0f).transform().setRotation(engine::euler(0, 90, 0));
    Point(Vec3(0, 0, 1), 8.0f).rotateToward = true;
    // Both ways of turning are offered, a rotation to copy at waypoint 0 and turning towards the
    // target on the legs. In 40 frames the rig makes several laps, and it must keep its own 45
    // degrees throughout.
    points_[0]->rotateToward = true;
    points_[0]->rotateSpeed = 5.0f;
    FollowWaypoints& rig = Rig(FollowWaypoints::cycle::restartFromZero);
    rig.ignoreRotation = true;
    rig.transform().setRotation(engine::euler(0, 45, 0));
    frames(40);
    EXPECT_LT(engine::angle(rig.transform().rotation(), engine::euler(0, 45, 0)), 0.5f);
}

TEST_F(Stage2RigTest, PingPongWaitsThePausesBelowEachTargetOnTheWayBack) {
    Point(Vec3(0), 4.0f, 0.0f);
    // The speed of 3 and the pause of 0.75 s belong to this point alone, so the measurements on
    // the way back show whose settings are in use.
    Point(Vec3(0, 0, 1), 3.0f, 0.75f);
    Point(Vec3(0, 0, 2), 4.0f, 0.5f);
    Point(Vec3(0, 0, 3), 4.0f, 0.0f);
    FollowWaypoints& rig = Rig(FollowWaypoints::cycle::pingPong);
    frame();
    // Out: arrives at 2 and waits its pause before the last leg.
    Until(rig, 3, true);
    EXPECT_FALSE(rig.backward);
    for (int i = 0; i < 200 && !rig.backward; ++i) frame();
    // At waypoint 3 it turns round, first waiting waypoint 2's pause...
    EXPECT_EQ(rig.nextWaypoint, 3);
    EXPECT_TRUE(rig.pause);
    Until(rig, 2, true);
    const Vec3 atEnd = rig.transform().position();
    EXPECT_NEAR(atEnd.z, 3.0f, 0.11f);
    // ...then waypoint 1's pause, still standing at waypoint 3...
    EXPECT_NEAR(Until(rig, 2, false), 0.75f, 2.0f / 64.0f);
    EXPECT_EQ(rig.transform().position(), atEnd);
    // ...then travels to 2 at waypoint 1's speed.
    const float z0 = rig.transform().position().z;
    frame();
    // 3/64 = 0.0469 units per frame; at the speed of 4 used by the other points it would be
    // 0.0625.
    EXPECT_NEAR(z0 - rig.transform().position().z, 3.0f / 64.0f, 1e-4f);
    // Back at waypoint 0 it heads out to 1 again.
    Until(rig, 0, false);
    // The target is already 0 here; the loop lets the rig cover what is left of that leg until it
    // turns round.
    for (int i = 0; i < 200 && rig.backward; ++i) frame();
    EXPECT_FALSE(rig.backward);
    EXPECT_EQ(rig.nextWaypoint, 1);
}

TEST_F(Stage2RigTest, WaitRotationEndTurnsInPlaceFirst) {
    Point(Vec3(0), 4.0f);
    auto& turn = Point(Vec3(0, 0, 2), 4.0f);
    Point(Vec3(2, 0, 2), 4.0f);
    turn.rotateToward = true;
    turn.rotateSpeed = 1.0f;
    turn.waitRotationEndBeforeMove = true;
    FollowWaypoints& rig = Rig(FollowWaypoints::cycle::Once);
    frame();
    Until(rig, 2, false);
    const Vec3 corner = rig.transform().position();
    frame();
    // Turning towards +x at 1 rad/s: the rig does not move until it faces the target.
    EXPECT_EQ(rig.transform().position(), corner);
    float turned = 0.0f;
    // The distance may be compared with exactly zero because a rig that turns in place keeps its
    // position unchanged. The 5 s limit ends the loop if it never sets off.
    while (glm::distance(rig.transform().position(), corner) == 0.0f && turned < 5.0f) {
        frame();
        turned += 1.0f / 64.0f;
    }
    // From facing +z to facing +x is a quarter turn, pi/2 or 1.5708 rad, which takes that many
    // seconds at 1 rad/s.
    EXPECT_NEAR(turned, 1.5708f, 0.1f);
    EXPECT_GT(rig.transform().forward().x, 0.99f);
    // The camera pivot turns with it.
    EXPECT_LT(engine::angle(pivot_->transform().rotation(), rig.transform().rotation()), 0.5f);
}

TEST_F(Stage2RigTest, StandsStillWhileTheStageIsNotPlaying) {
    Point(Vec3(0), 4.0f);
    Point(Vec3(0, 0, 5), 4.0f);
    FollowWaypoints& rig = Rig(FollowWaypoints::cycle::Once);
    frame();
    const Vec3 before = rig.transform().position();
    SetStatus(shmup::SceneManager::SceneStatus::Paused);
    // At 4 units per second, 20 frames would have moved the rig by 1.25 units.
    frames(20);
    EXPECT_EQ(rig.transform().position(), before);
}

TEST_F(Stage2RigTest, PauseStretchesWithTheTimeScaleAndResetCancelsAStaleOne) {
    Point(Vec3(0), 4.0f, 1.0f);
    Point(Vec3(0, 0, 5), 4.0f);
    FollowWaypoints& rig = Rig(FollowWaypoints::cycle::Once);
    frame();
    ASSERT_TRUE(rig.pause);
    world().clock().setTimeScale(0.0f);
    // With the time scale at zero these 2 s use up none of the 1 s pause.
    seconds(2.0);
    EXPECT_TRUE(rig.pause);
    world().clock().setTimeScale(1.0f);
    seconds(0.5);
    // Restart half-way through the pause: the new pause lasts its full second.
    rig.Reset();
    // The first pause had 0.5 s left at the reset, so its old end would fall inside this wait and
    // clear the flag too early. The new pause ends 1.0 s after the reset, between the checks at
    // 0.75 and 1.05 s.
    seconds(0.75);
    EXPECT_TRUE(rig.pause);
    seconds(0.3);
    EXPECT_FALSE(rig.pause);
}

// Without waypoints the rig must stop before reading a point from the empty list, and it stays
// where it was placed.
TEST_F(Stage2RigTest, TooFewWaypointsStop) {
    FollowWaypoints& empty = Rig(FollowWaypoints::cycle::pingPong);
    frame();
    EXPECT_TRUE(empty.stop);
    EXPECT_EQ(empty.transform().position(), Vec3(50, 0, 50));
}

} // namespace
