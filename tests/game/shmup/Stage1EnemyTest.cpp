// Enemies taking damage and dying with score and time bonus; mines; rotators and turrets.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/shmup/script/enemies/AutoAiming.h"
#include "game/shmup/script/enemies/CheckIfVisible.h"
#include "game/shmup/script/enemies/Enemy.h"
#include "game/shmup/script/enemies/EnemyAvatar.h"
#include "game/shmup/script/enemies/Mine.h"
#include "game/shmup/script/enemies/Rotation.h"
#include "game/shmup/script/enemies/Tank.h"
#include "game/shmup/script/enemies/enemyWaypoint/EnemyEmitter.h"
#include "game/shmup/script/misc/Emitter.h"
#include "game/shmup/script/misc/EmitterGroup.h"
#include "game/shmup/script/misc/PermamentElementOnMap.h"
#include "game/shmup/script/player/PlayerShip.h"
#include "tests/game/shmup/Stage1Scene.h"

namespace {

using engine::Color;
using engine::Vec3;
using stage1::Status;

class Stage1EnemyTest : public stage1::Stage1Scene {
protected:
    // Starts play at once with the countdown in use and 90 seconds on it, long enough not to run
    // out during these tests.
    void SetUp() override { BuildStage(Status::Playing, true, 90.0f); }

    // Builds an enemy of type T at (0, 0, 5). Its emission starts black, so a flash shows up as
    // red above zero. Tests set further fields on the returned reference before the first frame(),
    // so the enemy's start-up code finds them in place.
    template <typename T = shmup::Enemy>
    T& MakeEnemy(const std::string& name, float hp, int score, bool withRenderer = true) {
        engine::Object& obj = At(name, {0.0f, 0.0f, 5.0f});
        obj.setTag("Enemy");
        T& enemy = obj.addComponent<T>();
        enemy.hp = hp;
        enemy.score = score;
        enemy.damageColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
        if (withRenderer) {
            auto& renderer = obj.addComponent<engine::MeshRenderer>();
            renderer.material().setColor(shmup::Enemy::kEmissionColor, Color(0.0f, 0.0f, 0.0f, 1.0f));
            enemy.avatarRenderer = &renderer;
        }
        return enemy;
    }

    // Needs an enemy made with a renderer, since avatarRenderer is dereferenced without a check.
    Color Emission(shmup::Enemy& enemy) { return enemy.avatarRenderer->material().getColor(shmup::Enemy::kEmissionColor); }

    // A ship that the contacts hurt, vulnerable and playing.
    shmup::PlayerShip& Ship(Vec3 at = {}) {
        engine::Object& obj = At("Ship", at);
        shmup::PlayerShip& ship = obj.addComponent<shmup::PlayerShip>();
        // The stage is told about the ship by hand here. The pointer does not own the ship; the
        // world does.
        stage_->playerTransform = &obj.transform();
        return ship;
    }
};

TEST_F(Stage1EnemyTest, DamageFlashesAndCostsHitPoints) {
    shmup::Enemy& enemy = MakeEnemy("Ship", 3.0f, 50);
    frame();
    enemy.TakeDamage(1.0f);
    EXPECT_EQ(enemy.hp, 2.0f);
    EXPECT_TRUE(enemy.isFlashing);
    EXPECT_GT(Emission(enemy).r, 0.0f);
    // Two seconds outlast the flash, after which the emission must be back at the exact black it
    // started from.
    seconds(2.0);
    EXPECT_FALSE(enemy.isFlashing);
    EXPECT_EQ(Emission(enemy), Color(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(Stage1EnemyTest, HitsOnInvulnerableOrDyingEnemiesChangeNothing) {
    for (int c = 0; c < 2; ++c) {
        shmup::Enemy& enemy = MakeEnemy("Ship", 3.0f, 50);
        frame();
        // The first pass tries an invulnerable enemy and the second a dying one. Both are set
        // after frame(), so start-up cannot overwrite them.
        if (c == 0) enemy.vulnerable = false;
        else enemy.dying = true;
        enemy.TakeDamage(1.0f);
        EXPECT_EQ(enemy.hp, 3.0f);
        EXPECT_FALSE(enemy.isFlashing);
    }
}

// Covers the boundary where 2 - 2 leaves exactly 0 hit points, which must count as dead. The time
// bonus is credited within the TakeDamage call, while totalScore is written only when the score
// count-up ends.
TEST_F(Stage1EnemyTest, ExactlyZeroHitPointsDestroysAndPays) {
    shmup::Enemy& enemy = MakeEnemy("Ship", 2.0f, 50);
    enemy.timeBonus = 2.0f;
    frame();
    engine::Ref<engine::Object> ref(enemy.object());
    enemy.TakeDamage(2.0f);
    EXPECT_TRUE(enemy.dying);
    EXPECT_EQ(Countdown().timeBonus, 2.0f);
    // Forty frames of 1/64 s make 0.625 s, enough for the count-up to finish and for the dead
    // enemy to be removed.
    frames(40);
    EXPECT_EQ(Stage().totalScore, 50);
    EXPECT_FALSE(ref);
}

TEST_F(Stage1EnemyTest, NotDestroyableKeepsLosingHitPoints) {
    shmup::Enemy& enemy = MakeEnemy("Ship", 1.0f, 50);
    enemy.destroyable = false;
    frame();
    enemy.TakeDamage(3.0f);
    // Hit points are not clamped at zero: 1 - 3 gives -2, and the enemy still does not start
    // dying.
    EXPECT_EQ(enemy.hp, -2.0f);
    EXPECT_FALSE(enemy.dying);
}

TEST_F(Stage1EnemyTest, NoTimeBonusWithCountdownOffAndNoTextForZeroScore) {
    Countdown().useTimer = false;
    shmup::Enemy& enemy = MakeEnemy("Ship", 1.0f, 0);
    enemy.timeBonus = 5.0f;
    frame();
    enemy.TakeDamage(1.0f);
    EXPECT_EQ(Countdown().timeBonus, 0.0f);
    // The single idle floating text is still in its holder, so none was shown, and no count-up was
    // started for a score of 0.
    EXPECT_EQ(Stage().scoreGarbage->childCount(), 1u);
    EXPECT_EQ(Stage().scoreAnimations, 0);
}

// Each kill in a wave pays its score times its place in the chain, so three enemies worth 50 pay
// 50, 100 and 150, or 300 in all. The last kill also places the chain bonus where that enemy died.
TEST_F(Stage1EnemyTest, WaveChainMultipliesAndPaysTheChainBonus) {
    engine::Object& waveObj = At("Wave", {});
    shmup::EnemyEmitter& wave = waveObj.addComponent<shmup::EnemyEmitter>();
    wave.enemyNumber = 3;
    engine::Object& bonus = world().createTemplate("ChainBonus");
    wave.chainBonus = &bonus;
    frame();
    // The emitter spawns nothing here, so its on-screen count is set by hand. Each kill lowers it
    // by one, and it must reach 0 by the third.
    wave.enemyOnScreen = 3;
    for (int i = 0; i < 3; ++i) {
        shmup::Enemy& enemy = MakeEnemy("WaveEnemy", 1.0f, 50);
        enemy.myEnemyEmitter = &wave;
        enemy.transform().setPosition({static_cast<float>(i), 0.0f, 0.0f});
        frame();
        enemy.TakeDamage(1.0f);
        // Lets the count-up for this kill finish before the next enemy appears.
        frames(40);
    }
    EXPECT_EQ(Stage().totalScore, 50 + 100 + 150);
    EXPECT_EQ(wave.enemyDestroyed, 3);
    EXPECT_EQ(wave.enemyOnScreen, 0);
    engine::Object* placed = world().find("ChainBonus");
    ASSERT_NE(placed, nullptr);
    // The third enemy has i = 2 and therefore died at x = 2.
    EXPECT_EQ(placed->transform().position(), Vec3(2.0f, 0.0f, 0.0f));
}

// An enemy that also carries PermamentElementOnMap is switched off on death instead of destroyed,
// so that a stage restart can bring it back with its starting hit points, colour and flash state.
TEST_F(Stage1EnemyTest, PermanentEnemyIsDeactivatedAndRestored) {
    shmup::Enemy& enemy = MakeEnemy("Guard", 2.0f, 10);
    enemy.object().addComponent<shmup::PermamentElementOnMap>();
    engine::Object& collider = At("Collider", {}, &enemy.object());
    enemy.avatarColliderObj = &collider;
    frame();
    engine::Ref<engine::Object> kept(enemy.object());
    EXPECT_TRUE(enemy.deactivateMeWhenDestroyed);
    enemy.TakeDamage(1.0f);
    enemy.TakeDamage(1.0f);
    EXPECT_FALSE(enemy.object().activeSelf());
    // activeSelf() reads the object's own flag, so this shows the collider was switched off itself
    // and not merely hidden by its inactive parent.
    EXPECT_FALSE(collider.activeSelf());
    frame();
    ASSERT_TRUE(kept);
    Stage().Restart();
    EXPECT_TRUE(enemy.object().activeSelf());
    EXPECT_TRUE(collider.activeSelf());
    EXPECT_EQ(enemy.hp, 2.0f);
    EXPECT_FALSE(enemy.isFlashing);
    EXPECT_EQ(Emission(enemy), Color(0.0f, 0.0f, 0.0f, 1.0f));
    // The killing hit came right after another one, with no frame between them to end a flash. A
    // new flash after the restart shows that no leftover state blocks it.
    enemy.TakeDamage(1.0f);
    EXPECT_TRUE(enemy.isFlashing);
}

TEST_F(Stage1EnemyTest, RestoreWithoutRendererStillRevives) {
    shmup::Enemy& enemy = MakeEnemy("Guard", 1.0f, 10, false);
    // Set directly, without the permanent component, so that death deactivates the enemy and
    // RestoreMe() can be called on it by hand.
    enemy.deactivateMeWhenDestroyed = true;
    frame();
    enemy.TakeDamage(1.0f);
    enemy.RestoreMe();
    EXPECT_TRUE(enemy.object().activeSelf());
    EXPECT_FALSE(enemy.dying);
    EXPECT_EQ(enemy.hp, 1.0f);
}

TEST_F(Stage1EnemyTest, ExplosionWithoutRendererGoesWhereTheEnemyIs) {
    shmup::Enemy& enemy = MakeEnemy("Ship", 1.0f, 10, false);
    engine::Object& boom = world().createTemplate("Boom");
    enemy.explosionObj = &boom;
    frame();
    enemy.TakeDamage(1.0f);
    engine::Object* placed = world().find("Boom");
    ASSERT_NE(placed, nullptr);
    // With no renderer to take a position from, the explosion must appear at the enemy's own
    // transform, which MakeEnemy put at (0, 0, 5).
    EXPECT_EQ(placed->transform().position(), Vec3(0.0f, 0.0f, 5.0f));
}

// The contact is delivered by calling onTriggerEnter() directly, so the colliders need not
// overlap. The tank goes first, while the ship still has all 3 lives, so its lack of effect cannot
// be confused with the enemy's hit.
TEST_F(Stage1EnemyTest, ContactWithThePlayerCostsALifeButNotForTanks) {
    shmup::PlayerShip& ship = Ship();
    shmup::Enemy& enemy = MakeEnemy("Ship", 1.0f, 10);
    shmup::Tank& tank = MakeEnemy<shmup::Tank>("Tank", 1.0f, 10);
    engine::Object& avatar = At("Avatar", {});
    avatar.setTag("Player");
    auto& volume = avatar.addComponent<engine::SphereCollider>();
    frame();
    // Cleared after the first frame because the ship comes out of start-up invulnerable, and an
    // invulnerable ship would lose no life.
    ship.invulnerable = false;
    ship.respawnAnimationOn = false;
    tank.onTriggerEnter(volume);
    EXPECT_EQ(ship.currentLives, 3);
    enemy.onTriggerEnter(volume);
    EXPECT_EQ(ship.currentLives, 2);
    EXPECT_EQ(enemy.hp, 1.0f);
}

TEST_F(Stage1EnemyTest, AvatarRelaysDamageByType) {
    shmup::Enemy& enemy = MakeEnemy("Ship", 3.0f, 10);
    engine::Object& child = At("Model", {}, &enemy.object());
    shmup::EnemyAvatar& avatar = child.addComponent<shmup::EnemyAvatar>();
    frame();
    // The avatar is never given its enemy; it has to find it on the parent object during the first
    // frame.
    ASSERT_EQ(avatar.enemy.get(), &enemy);
    avatar.TakeDamage(1.0f);
    EXPECT_EQ(enemy.hp, 2.0f);
    enemy.enemyType = shmup::EnemyType::boss;
    avatar.TakeDamage(1.0f);
    // Once the type is boss, the same call must leave these hit points at 2.
    EXPECT_EQ(enemy.hp, 2.0f);
}

class Stage1MineTest : public Stage1EnemyTest {
protected:
    // Builds a mine with 3 hit points, a trigger range of 3, a one-second fuse and two guns under
    // an inactive group. The group becoming active is how the tests recognise an explosion. Any
    // field a test changes must be set before the first frame().
    shmup::Mine& MakeMine(shmup::Mine::MineType type) {
        shmup::Mine& mine = MakeEnemy<shmup::Mine>("Mine", 3.0f, 20);
        mine.mineType = type;
        mine.proximityTrigger = 3.0f;
        mine.explosionDelay = 1.0f;
        mine.triggerColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
        engine::Object& collider = At("MineCollider", {}, &mine.object());
        mine.avatarColliderObj = &collider;
        engine::Object& groupObj = At("Guns", {}, &mine.object());
        group_ = &groupObj.addComponent<shmup::EmitterGroup>();
        group_->blastLeght = 1;
        for (int i = 0; i < 2; ++i) At("Gun" + std::to_string(i), {}, &groupObj).addComponent<shmup::Emitter>();
        groupObj.setActive(false);
        mine.emitterGroup = group_;
        return mine;
    }

    // Points at the group of the mine made last; a second MakeMine() call replaces it. The world
    // owns the group.
    shmup::EmitterGroup* group_ = nullptr;
};

// Follows a mine through its whole life. At distance 10 it stays idle, and at 2, inside the range
// of 3, it is triggered. With a delay of 1 second it must still be waiting after 0.5 s and have
// exploded by 1.1 s.
TEST_F(Stage1MineTest, ProximityTriggersPulseThenExplosion) {
    Ship({0.0f, 0.0f, 0.0f});
    shmup::Mine& mine = MakeMine(shmup::Mine::MineType::proximity);
    mine.transform().setPosition({0.0f, 0.0f, 10.0f});
    frame();
    EXPECT_EQ(mine.enemyType, shmup::EnemyType::mine);
    frames(5);
    EXPECT_FALSE(mine.mineTriggered);
    mine.transform().setPosition({0.0f, 0.0f, 2.0f});
    frame();
    EXPECT_TRUE(mine.mineTriggered);
    seconds(0.5);
    EXPECT_FALSE(group_->object().activeSelf());
    seconds(0.6);
    EXPECT_FALSE(mine.mineTriggered);
    EXPECT_FALSE(mine.mineActive);
    EXPECT_TRUE(group_->object().activeSelf());
    // Only the mine's collider goes off. The mine object stays active because the firing guns are
    // its children.
    EXPECT_FALSE(mine.avatarColliderObj->activeSelf());
    EXPECT_TRUE(mine.object().activeSelf());
    for (auto& gun : group_->myEmitters) {
        ASSERT_TRUE(gun);
        EXPECT_TRUE(gun->canShot);
        EXPECT_TRUE(gun->blastOnlyOnce);
    }
}

// Becoming visible restarts the count. Seen at 0.5 s, the mine is still quiet 0.7 s later although
// 1.2 s have passed in all, and it triggers by 1.1 s after being seen.
TEST_F(Stage1MineTest, TimerMineCountsFromSceneStartUntilSeen) {
    shmup::Mine& mine = MakeMine(shmup::Mine::MineType::timer);
    mine.timerTrigger = 1.0f;
    frame();
    seconds(0.5);
    mine.onBecameVisible();
    seconds(0.7);
    EXPECT_FALSE(mine.mineTriggered);
    seconds(0.4);
    EXPECT_TRUE(mine.mineTriggered);
}

// A hit on an invulnerable mine costs no hit points yet still sets it off. A hit of 5 against 3
// hit points kills the second mine, and a killed mine must not be triggered as well.
TEST_F(Stage1MineTest, SurvivedHitTriggersEvenWhenInvulnerableButKillDoesNot) {
    shmup::Mine& mine = MakeMine(shmup::Mine::MineType::proximity);
    mine.damageTriggerMine = true;
    frame();
    mine.vulnerable = false;
    mine.TakeDamage(1.0f);
    EXPECT_EQ(mine.hp, 3.0f);
    EXPECT_TRUE(mine.mineTriggered);

    shmup::Mine& other = MakeMine(shmup::Mine::MineType::proximity);
    other.damageTriggerMine = true;
    frame();
    other.TakeDamage(5.0f);
    EXPECT_TRUE(other.dying);
    EXPECT_FALSE(other.mineTriggered);
}

// The status changes after the fuse is lit, and the 1.5 s wait goes beyond the one-second delay.
// The mine stays triggered, so the explosion is held back rather than dropped.
TEST_F(Stage1MineTest, ExplosionWaitsWhileTheStageIsNotPlaying) {
    shmup::Mine& mine = MakeMine(shmup::Mine::MineType::proximity);
    frame();
    mine.TriggerMine();
    SetStatus(Status::sceneEnd);
    seconds(1.5);
    EXPECT_TRUE(mine.mineTriggered);
    EXPECT_FALSE(group_->object().activeSelf());
}

TEST_F(Stage1MineTest, KilledPermanentMineDoesNotExplodeLater) {
    shmup::Mine& mine = MakeMine(shmup::Mine::MineType::proximity);
    mine.object().addComponent<shmup::PermamentElementOnMap>();
    frame();
    mine.TriggerMine();
    mine.TakeDamage(5.0f);
    EXPECT_FALSE(mine.object().activeSelf());
    // Calls the explosion directly, as if the fuse ran out after the kill; the guns must stay off.
    mine.MineExplode();
    EXPECT_FALSE(group_->object().activeSelf());
}

TEST_F(Stage1MineTest, RestoreCancelsAPendingExplosion) {
    shmup::Mine& mine = MakeMine(shmup::Mine::MineType::proximity);
    frame();
    mine.TriggerMine();
    mine.RestoreMe();
    EXPECT_FALSE(mine.mineTriggered);
    EXPECT_TRUE(mine.mineActive);
    // Waits past the one-second delay to show that the earlier trigger is really cancelled, not
    // only its flag cleared.
    seconds(1.5);
    EXPECT_FALSE(group_->object().activeSelf());
}

// Samples the emission over 64 frames, about the one-second fuse. The trigger colour has red at 1,
// so the red channel shows the pulse strength itself.
TEST_F(Stage1MineTest, PulseRisesAndFallsWithinItsPeak) {
    shmup::Mine& mine = MakeMine(shmup::Mine::MineType::proximity);
    frame();
    mine.TriggerMine();
    float peak = 0.0f;
    float low = 10.0f;
    for (int i = 0; i < 64; ++i) {
        frame();
        const float r = Emission(mine).r;
        peak = std::max(peak, r);
        low = std::min(low, r);
    }
    EXPECT_GT(peak, 0.7f);
    // The pulse tops out at 0.6 in linear light, which is roughly 0.8 once converted to gamma, so
    // the peak has to land between 0.7 and that value.
    EXPECT_LE(peak, engine::linearToGamma(0.6f) + 1e-4f);
    EXPECT_LT(low, 0.2f);
}

TEST_F(Stage1EnemyTest, SwingingRotatorTurnsAtItsEnds) {
    engine::Object& obj = At("Rotator", {});
    shmup::Rotation& rotator = obj.addComponent<shmup::Rotation>();
    rotator.rotationLimit = true;
    rotator.minAngle = -45.0f;
    rotator.maxAngle = 45.0f;
    rotator.rotationSpeed = 5.0f;
    obj.addComponent<shmup::PermamentElementOnMap>();
    frame();
    ASSERT_EQ(Stage().rotationToReset.size(), 1u);
    EXPECT_FALSE(rotator.rotateTowardMaxAngle);
    bool flipped = false;
    // Turning 45 degrees at 5 degrees a second takes 9 s, or 576 frames. The cap of 640 leaves
    // some room and keeps a rotator that never turns back from hanging the test.
    for (int i = 0; i < 640 && !flipped; ++i) {
        frame();
        flipped = rotator.rotateTowardMaxAngle;
    }
    ASSERT_TRUE(flipped);
    EXPECT_LT(engine::angle(obj.transform().rotation(), engine::euler(0.0f, -45.0f, 0.0f)), 0.5f);
    Stage().Restart();
    // The restart puts the rotator back to the rotation it had at first, through the entry
    // registered in rotationToReset.
    EXPECT_LT(engine::angle(obj.transform().rotation(), engine::kQuatIdentity), 1e-3f);
}

TEST_F(Stage1EnemyTest, RandomStartYawIsAWholeDegree) {
    engine::Object& obj = At("Rotator", {});
    shmup::Rotation& rotator = obj.addComponent<shmup::Rotation>();
    rotator.randomStartRotationAngle = true;
    rotator.rotationSpeed = 0.0f;
    frame();
    const float yaw = rotator.startRotation.y;
    EXPECT_GE(yaw, 0.0f);
    EXPECT_LE(yaw, 359.0f);
    EXPECT_EQ(yaw, std::floor(yaw));
}

TEST_F(Stage1EnemyTest, SpinningRotatorStandsStillUnlessPlaying) {
    engine::Object& obj = At("Rotator", {});
    shmup::Rotation& rotator = obj.addComponent<shmup::Rotation>();
    rotator.rotationSpeed = 90.0f;
    frame();
    SetStatus(Status::Paused);
    const engine::Quat before = obj.transform().rotation();
    frames(10);
    EXPECT_EQ(obj.transform().rotation(), before);
    SetStatus(Status::Playing);
    seconds(0.5);
    // Half a second at 90 degrees a second gives 45. The tolerance of 2 covers a frame more or
    // less, which is about 1.4 degrees.
    EXPECT_NEAR(engine::angle(obj.transform().rotation(), before), 45.0f, 2.0f);
}

// The ship stands 10 degrees to the left, which is a yaw of 350 on the 0 to 360 circle. Clamping
// 350 to the range 0 to 90 gives 90, although 0 would be the nearer end, and the test fixes that
// result.
TEST_F(Stage1EnemyTest, TurretLimitsClampOnTheFullCircle) {
    Ship({-std::sin(glm::radians(10.0f)) * 10.0f, 0.0f, std::cos(glm::radians(10.0f)) * 10.0f});
    engine::Object& obj = At("Turret", {});
    shmup::AutoAiming& turret = obj.addComponent<shmup::AutoAiming>();
    turret.rotationLimit = true;
    turret.minY = 0.0f;
    turret.maxY = 90.0f;
    turret.rotationSpeed = 1000.0f;
    frame();
    frames(5);
    EXPECT_NEAR(engine::eulerAngles(obj.transform().rotation()).y, 90.0f, 0.5f);
}

TEST_F(Stage1EnemyTest, TurretWithoutSmoothingLooksAtOnce) {
    Ship({10.0f, 0.0f, 0.0f});
    engine::Object& obj = At("Turret", {});
    shmup::AutoAiming& turret = obj.addComponent<shmup::AutoAiming>();
    turret.smooth = false;
    frame();
    frame();
    const Vec3 forward = obj.transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
}

// Calls the visibility hooks directly, so no camera takes part. The listed component's enabled
// flag must follow every switch, including a second one to invisible.
TEST_F(Stage1EnemyTest, CheckIfVisibleSwitchesItsList) {
    engine::Object& gunObj = At("Gun", {});
    shmup::Emitter& gun = gunObj.addComponent<shmup::Emitter>();
    engine::Object& obj = At("Watcher", {});
    CheckIfVisible& watcher = obj.addComponent<CheckIfVisible>();
    watcher.components.emplace_back(&gun);
    // The list is filled after creation here, so switch as at creation.
    watcher.onBecameInvisible();
    EXPECT_FALSE(gun.enabled());
    watcher.onBecameVisible();
    EXPECT_TRUE(gun.enabled());
    watcher.onBecameInvisible();
    EXPECT_FALSE(gun.enabled());
}

} // namespace
