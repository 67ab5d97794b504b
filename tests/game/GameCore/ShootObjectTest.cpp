/*
 * Fires projectiles from pools at units and bare shapes and checks damage, kills, effects and the
 * way back to the pool, for bullets, rockets and beams in turn. A test prepares a template, fills
 * its pool, takes a copy, sets up a target or lifetime where the kind needs one, and then calls
 * Shoot. Shoot makes a first hit pass itself, so a shot launched in contact with its target is
 * finished before the call returns. Frames last 1/64 s, which gives the expected frame counts and
 * distances. The later tests deal with beams hung on another object, which must leave that parent
 * when they go idle.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "game/Scripts/GameCore/ShootObject.h"
#include "game/Scripts/UnitsCore/Picker.h"
#include "tests/game/UnitsCore/UnitTestScene.h"

using engine::LayerMask;
using engine::Vec3;
using unittest::kEnemyLayer;
using unittest::kPlayerLayer;

namespace {

class ShootObjectTest : public unittest::UnitScene {
protected:
    // Builds a template with its own hit effect and sound, named after it. With fill false its
    // pool is left for the test to create, so that further fields can be set before copies are
    // made. The member spark refers to the effect of the template built last.
    ShootObject& ShotTemplate(ShootObjectType type, const std::string& name = "Shot", bool fill = true) {
        engine::Object& t = world().createTemplate(name);
        ShootObject& shot = t.addComponent<ShootObject>();
        shot.bulletType = type;
        spark = &EffectTemplate(name + "Spark");
        shot.hitEffect = spark;
        shot.hitSound = Clip(name + "Hit");
        if (fill) KvObjectPoolManager::New(&t, 2);
        KvObjectPoolManager::New(spark, 2);
        return shot;
    }
    // The copy may already be back in its pool when this returns, since Shoot handles a contact at
    // the launch point within the call.
    ShootObject& Fire(ShootObject& tpl, Vec3 position, engine::Quat rotation, float speed, int hitPoint,
                      bool pierce = false, LayerMask mask = LayerMask::of({kEnemyLayer})) {
        ShootObject& shot = Take<ShootObject>(tpl.object(), position, rotation);
        shot.Shoot(speed, hitPoint, pierce, mask);
        return shot;
    }
    // Frames until the projectile is back in its pool (at most `limit`; -1 if never).
    int FramesUntilReturned(ShootObject& shot, int limit = 600) {
        // Counts the frames run in this call, starting at 1, so earlier frames must be subtracted
        // by the test. A shot that had already returned still costs one frame and gives 1.
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (!shot.object().activeSelf()) return i;
        }
        return -1;
    }
    engine::Object* spark = nullptr;
    // A quarter turn about y, which points a shot's forward direction along +X instead of +Z.
    const engine::Quat facingRight = engine::euler(0, 90, 0);
};

// ---------------------------------------------------------------- bullets

TEST_F(ShootObjectTest, ProjectileTakesItsLayerWhenCreated) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    for (const auto& copy : KvObjectPoolManager::GetList(&tpl.object())) {
        EXPECT_EQ(copy->layer(), unittest::kShotLayer);
        // Each copy must refer to its own transform, not to the one of the template it was made
        // from.
        EXPECT_EQ(&copy->getComponent<ShootObject>()->thisT->object(), copy.get());
    }
}

TEST_F(ShootObjectTest, BulletFliesForwardAndExplodesOnAUnit) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    Unit& target = UnitOn(kEnemyLayer, Vec3(4, 0, 0), 10);
    ShootObject& bullet = Fire(tpl, Vec3(0, 0, 0), facingRight, 8.0f, 4);
    EXPECT_TRUE(bullet.isLaunched());
    frames(4);
    // Four steps of 8/64 = 0.125 make 0.5.
    EXPECT_NEAR(bullet.transform().position().x, 4 * 8.0f / 64.0f, 1e-5f);
    // Contact at 1 (0.5 + 0.5) from the target's centre: x >= 3 after 24 moves.
    EXPECT_EQ(FramesUntilReturned(bullet), 20);
    EXPECT_FALSE(bullet.isLaunched());
    EXPECT_EQ(target.GetCurHealth(), 6);
    EXPECT_EQ(GameControler::GetKillCount(), 0);
    ASSERT_EQ(ActiveCopies(*spark), 1);
    EXPECT_NEAR(ActiveCopyList(*spark).front()->transform().position().x, 3.0f, 1e-4f);
    // The effect is not turned along with the bullet, which was facing right.
    EXPECT_EQ(ActiveCopyList(*spark).front()->transform().rotation(), engine::kQuatIdentity);
    EXPECT_EQ(Played("ShotHit"), 1u);
    // The effect keeps the point of impact, although the bullet itself was put back at the origin
    // on its return.
    EXPECT_EQ(bullet.transform().position(), engine::kVec3Zero);
}

TEST_F(ShootObjectTest, LaunchStandsInTheClearableRegistryUntilItsHit) {
    RegistryKeeper();
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    UnitOn(kEnemyLayer, Vec3(0, 0, 3), 10);
    ShootObject& bullet = Fire(tpl, Vec3(0, 0, 0), engine::kQuatIdentity, 8.0f, 1);
    EXPECT_EQ(TimesRegistered(bullet.transform()), 1);
    FramesUntilReturned(bullet);
    // A bullet that hits takes its entry out itself, unlike a beam at the end of its life, whose
    // entry remains for the sweep.
    EXPECT_EQ(TimesRegistered(bullet.transform()), 0);
}

TEST_F(ShootObjectTest, HitsCarryTheScoreFlagAndThePiercingFlag) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    Unit& shielded = UnitOn(kEnemyLayer, Vec3(0, 0, 2), 10, 5);
    // Speed 0 on top of the target, so the hit falls within Shoot. The piercing flag is set: the 3
    // points pass the shield of 5 and lower health from 10 to 7.
    Fire(tpl, Vec3(0, 0, 2), engine::kQuatIdentity, 0.0f, 3, true);
    EXPECT_EQ(shielded.GetCurShield(), 5);
    EXPECT_EQ(shielded.GetCurHealth(), 7);
    // Without piercing, the hit of 20 has to get through shield and health together, 5 + 7 = 12,
    // which is enough to destroy the unit and count a kill.
    Fire(tpl, Vec3(0, 0, 2), engine::kQuatIdentity, 0.0f, 20, false);
    EXPECT_FALSE(shielded.object().activeSelf());
    EXPECT_EQ(GameControler::GetKillCount(), 1);
}

TEST_F(ShootObjectTest, EnemyFireDestroysAPickupWithoutAKillOrScoreForThePlayer) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    Picker& pickTpl = UnitTemplate<Picker>("Pick", 3);
    // The pick-up does carry 25 points, so a score of 0 at the end means they were withheld and
    // not simply absent.
    pickTpl.gainScore = true;
    pickTpl.scoreGainValue = 25;
    engine::Object& boom = EffectTemplate("PickBoom");
    pickTpl.deadEffect = &boom;
    KvObjectPoolManager::New(&pickTpl.object(), 1);
    Picker& pick = Start<Picker>(pickTpl.object(), Vec3(0, 0, 4));
    // Makes sure the mask below can reach the pick-up; otherwise the test would fail for another
    // reason.
    ASSERT_EQ(pick.object().layer(), unittest::kPickerLayer);
    // An enemy ship's mask: the player's ship and the pick-ups.
    const LayerMask enemyMask = LayerMask::of({kPlayerLayer, unittest::kPickerLayer});
    Fire(tpl, Vec3(0, 0, 4), engine::kQuatIdentity, 0.0f, 10, false, enemyMask);
    EXPECT_FALSE(pick.object().activeSelf()) << "the pick-up is gone";
    EXPECT_EQ(ActiveCopies(boom), 1) << "with its death effect";
    EXPECT_EQ(GameControler::GetKillCount(), 0);
    EXPECT_EQ(GameControler::GetScore(), 0);
}

TEST_F(ShootObjectTest, StillShotThatHitsNothingEndsAfterItsLifeWithOneWarning) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    auto still = [&] {
        ShootObject& shot = Take<ShootObject>(tpl.object(), Vec3(0, 0, 0), engine::kQuatIdentity);
        // Set on the copy after it leaves the pool and before Shoot, which is the order a lifetime
        // needs to apply to this launch.
        shot.mTimeUp = 0.5f; // the firing weapon's lifetime
        shot.Shoot(0.0f, 1, false, LayerMask::of({kEnemyLayer}));
        return &shot;
    };
    ShootObject* first = still();
    seconds(0.4);
    EXPECT_TRUE(first->object().activeSelf());
    seconds(0.2);
    EXPECT_FALSE(first->object().activeSelf()) << "back in its pool after its life";
    EXPECT_EQ(ActiveCopies(*spark), 1) << "blown up in the air";
    ShootObject* second = still();
    // A life of 0.5 s at 64 frames per second is 32 frames. The second shot shows that a reused
    // copy gets its full life again.
    EXPECT_EQ(FramesUntilReturned(*second), 32);
    const std::vector<std::string> warnings = log().texts(engine::LogLevel::Warning);
    // Two shots were fired, so a warning given per launch would be counted twice.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [](const std::string& w) { return w.find("speed 0") != std::string::npos; }),
              1)
        << "one warning for the template";
}

TEST_F(ShootObjectTest, LaunchedInsideATargetExplodesBeforeMoving) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    Unit& target = UnitOn(kEnemyLayer, Vec3(2, 0, 2), 10);
    // At speed 50 a single step would be 0.78 units, so an effect found exactly at the launch
    // point proves that the hit came before any movement.
    ShootObject& bullet = Fire(tpl, Vec3(2, 0, 2), facingRight, 50.0f, 1);
    EXPECT_FALSE(bullet.object().activeSelf());
    EXPECT_EQ(target.GetCurHealth(), 9);
    ASSERT_EQ(ActiveCopies(*spark), 1);
    EXPECT_EQ(ActiveCopyList(*spark).front()->transform().position(), Vec3(2, 0, 2));
    frames(3);
    EXPECT_EQ(bullet.transform().position(), engine::kVec3Zero); // idle copies stay at the origin
}

TEST_F(ShootObjectTest, OnlyTheMaskedLayersAreHit) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    Unit& friendly = UnitOn(kPlayerLayer, Vec3(2, 0, 0), 10);
    // Both obstacles lie on the bullet's path, one on the player's layer and one on the pick-ups'
    // layer, while the mask holds the enemy layer alone.
    BareShape(Vec3(4, 0, 0), unittest::kPickerLayer);
    ShootObject& bullet = Fire(tpl, Vec3(0, 0, 0), facingRight, 8.0f, 4);
    frames(64);
    EXPECT_TRUE(bullet.object().activeSelf());
    // 64 frames at speed 8 carry it 8 units, past both of them.
    EXPECT_NEAR(bullet.transform().position().x, 8.0f, 1e-3f);
    EXPECT_EQ(friendly.GetCurHealth(), 10);
    EXPECT_EQ(ActiveCopies(*spark), 0);
}

TEST_F(ShootObjectTest, BulletThatMissesFliesOnForEver) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    ShootObject& bullet = Fire(tpl, Vec3(0, 0, 0), engine::kQuatIdentity, 2.0f, 4);
    // Missing is no reason to return by itself: after 10 s at speed 2 the bullet is at z 20 and
    // still active.
    seconds(10.0);
    EXPECT_TRUE(bullet.object().activeSelf());
    EXPECT_NEAR(bullet.transform().position().z, 20.0f, 1e-2f);
}

TEST_F(ShootObjectTest, ShapeWithoutAUnitIsReportedAndStillStopsTheBullet) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    BareShape(Vec3(0, 0, 0.9f), kEnemyLayer, "Crate");
    // Crate and unit both touch the bullet where it starts, at 0.9 and about 0.82 from it with
    // contact at 1. One pass handles both, so the crate's error does not keep the unit from its
    // damage.
    Unit& target = UnitOn(kEnemyLayer, Vec3(0.2f, 0, 0.8f), 10);
    ShootObject& bullet = Fire(tpl, Vec3(0, 0, 0), engine::kQuatIdentity, 0.0f, 4);
    EXPECT_FALSE(bullet.object().activeSelf());
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "Crate has bad layer!!"));
    EXPECT_EQ(target.GetCurHealth(), 6);
    // Two shapes were hit, but the explosion is shown once.
    EXPECT_EQ(ActiveCopies(*spark), 1);
}

TEST_F(ShootObjectTest, UnitWithTwoShapesIsHitTwiceButDiesOnce) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    Unit& double_ = UnitTemplate("TwoShapes", 5);
    double_.gainScore = true;
    double_.scoreGainValue = 10;
    // The second shape makes the same unit turn up twice in one hit pass.
    double_.object().addComponent<engine::SphereCollider>().setRadius(0.4f);
    KvObjectPoolManager::New(&double_.object(), 1);
    Unit& target = Start<Unit>(double_.object(), Vec3(0, 0, 1));
    target.object().setLayer(kEnemyLayer);
    // The first hit of 5 uses up all the health. The second one finds a dead unit and must not add
    // another kill or another 10 points.
    Fire(tpl, Vec3(0, 0, 0.5f), engine::kQuatIdentity, 0.0f, 5);
    EXPECT_FALSE(target.object().activeSelf());
    EXPECT_EQ(GameControler::GetKillCount(), 1);
    EXPECT_EQ(GameControler::GetScore(), 10);
}

TEST_F(ShootObjectTest, ExplosionPushesSurvivorsWithBodies) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight, "Shot", false);
    tpl.explode = true;
    tpl.explodePower = 200.0f;
    tpl.explodeRange = 3.0f;
    // The pool is filled only now, so that its copies carry the explosion's settings.
    KvObjectPoolManager::New(&tpl.object(), 2);
    Unit& tough = UnitOn(kEnemyLayer, Vec3(0.6f, 0, 1), 100);
    auto& toughBody = tough.object().addComponent<engine::RigidBody>();
    // Without gravity, a velocity on the body can come only from the explosion.
    toughBody.useGravity = false;
    Unit& weak = UnitOn(kEnemyLayer, Vec3(-0.6f, 0, 1), 1);
    auto& weakBody = weak.object().addComponent<engine::RigidBody>();
    weakBody.useGravity = false;
    Fire(tpl, Vec3(0, 0, 1), engine::kQuatIdentity, 0.0f, 5);
    frames(2);
    // The unit stands at x 0.6, to the right of the blast at x 0, so it is pushed towards +X.
    EXPECT_GT(toughBody.velocity.x, 0.0f);
    EXPECT_FALSE(weak.object().activeSelf());
    EXPECT_EQ(weakBody.velocity, engine::kVec3Zero); // back in its pool before the push
}

TEST_F(ShootObjectTest, HitThatEndsTheGameReturnsTheBulletOnceWhereItHit) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    Unit& ship = UnitOn(kPlayerLayer, Vec3(3, 0, 3), 10);
    ship.gameOverOnDead = true;
    // Taken by hand instead of through Fire, because the bullet has to be in the game-over list
    // before Shoot, which hits at once: the ship is 0.8 away and contact is at 1.
    ShootObject& bullet = Take<ShootObject>(tpl.object(), Vec3(3, 0, 2.2f), engine::kQuatIdentity);
    // The game-over list clears the bullet while its own hit is still being handled.
    controler->gameOverMessage.push_back({&bullet.object(), "CLEAROBJECT"});
    bullet.Shoot(0.0f, 50, false, LayerMask::of({kPlayerLayer}));

    EXPECT_EQ(controler->GetGameState(), GameState::GameOver);
    EXPECT_FALSE(bullet.object().activeSelf());
    ASSERT_EQ(ActiveCopies(*spark), 1);
    // The clearing in mid-hit sends the bullet to its pool and the origin, yet the effect must
    // still appear where the hit happened.
    EXPECT_EQ(ActiveCopyList(*spark).front()->transform().position(), Vec3(3, 0, 2.2f));
    // Both the game-over message and the end of the hit want to return the bullet. Two entries in
    // the idle list would let one copy be handed out twice.
    EXPECT_EQ(TimesIdle(tpl.object(), bullet.object()), 1);
}

TEST_F(ShootObjectTest, ClearObjectReturnsWithoutDamageOrEffect) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Straight);
    Unit& target = UnitOn(kEnemyLayer, Vec3(0, 0, 3), 10);
    ShootObject& bullet = Fire(tpl, Vec3(0, 0, 0), engine::kQuatIdentity, 4.0f, 4);
    frames(2);
    EXPECT_TRUE(bullet.object().sendMessage("CLEAROBJECT"));
    EXPECT_FALSE(bullet.object().activeSelf());
    // Long enough for the bullet to have reached the target: at 4/64 per frame, 60 frames are 3.75
    // units, and contact would come at z 2.
    frames(60);
    EXPECT_EQ(target.GetCurHealth(), 10);
    EXPECT_EQ(ActiveCopies(*spark), 0);
    EXPECT_EQ(Played("ShotHit"), 0u);
    EXPECT_EQ(bullet.transform().position(), engine::kVec3Zero);
}

TEST_F(ShootObjectTest, UnknownKindIsLaunchedButDoesNothing) {
    // A value with no behaviour of its own. The unit at the launch point and the speed of 5 would
    // show any hit or movement.
    ShootObject& tpl = ShotTemplate(static_cast<ShootObjectType>(7));
    UnitOn(kEnemyLayer, Vec3(0, 0, 0), 10);
    ShootObject& odd = Fire(tpl, Vec3(0, 0, 0), engine::kQuatIdentity, 5.0f, 4);
    frames(30);
    // Nothing ends such a shot, so it stays out of its pool until something else returns it.
    EXPECT_TRUE(odd.object().activeSelf());
    EXPECT_EQ(odd.transform().position(), engine::kVec3Zero);
}

// ---------------------------------------------------------------- rockets

TEST_F(ShootObjectTest, RocketHomesOnItsTarget) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Rocket, "Shot", false);
    // Set on the template before the pool is filled; the copies are made with this turning rate.
    tpl.rotateSpeed = 3.0f;
    KvObjectPoolManager::New(&tpl.object(), 2);
    Unit& target = UnitOn(kEnemyLayer, Vec3(6, 0, 4), 10);
    ShootObject& rocket = Take<ShootObject>(tpl.object(), engine::kVec3Zero, engine::kQuatIdentity);
    // Target and lifetime must be in place before Shoot starts the flight.
    rocket.RocketSetup(&target.transform(), 5.0f);
    rocket.Shoot(6.0f, 10, false, LayerMask::of({kEnemyLayer}));
    const int frames = FramesUntilReturned(rocket);
    EXPECT_GT(frames, 0);
    // The lifetime of 5 s is 320 frames, so an earlier return together with the dead target means
    // a hit and not a timeout.
    EXPECT_LT(frames, 5 * 64);
    EXPECT_FALSE(target.object().activeSelf());
    EXPECT_EQ(GameControler::GetKillCount(), 1);
}

TEST_F(ShootObjectTest, RocketWithATargetBlowsUpInTheAirWhenItsTimeIsUp) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Rocket); // rotateSpeed 0: never turns
    Unit& target = UnitOn(kEnemyLayer, Vec3(20, 0, 0), 10);
    ShootObject& rocket = Take<ShootObject>(tpl.object(), engine::kVec3Zero, engine::kQuatIdentity);
    rocket.RocketSetup(&target.transform(), 1.0f);
    rocket.Shoot(1.0f, 10, false, LayerMask::of({kEnemyLayer}));
    // One second of life is 64 frames, and at speed 1 the rocket has then come one unit forward.
    EXPECT_EQ(FramesUntilReturned(rocket), 64);
    EXPECT_EQ(target.GetCurHealth(), 10);
    ASSERT_EQ(ActiveCopies(*spark), 1);
    EXPECT_NEAR(ActiveCopyList(*spark).front()->transform().position().z, 1.0f, 1e-3f);
    // Running out of time uses the same effect and sound as a hit, but deals no damage.
    EXPECT_EQ(Played("ShotHit"), 1u);
}

TEST_F(ShootObjectTest, RocketWithoutTargetFliesStraightWithoutLifetime) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Rocket, "Shot", false);
    tpl.rotateSpeed = 3.0f;
    KvObjectPoolManager::New(&tpl.object(), 2);
    UnitOn(kEnemyLayer, Vec3(5, 0, 5), 10);
    // RocketSetup is not called, so the rocket has no target and does not turn towards the unit
    // standing at (5, 0, 5).
    ShootObject& rocket = Fire(tpl, engine::kVec3Zero, engine::kQuatIdentity, 3.0f, 10);
    rocket.mTimeUp = 0.5f;
    seconds(4.0);
    EXPECT_TRUE(rocket.object().activeSelf());
    // A limit of 0.5 s does not end a rocket without a target: after 4 s at speed 3 it is still
    // flying, at z 12.
    EXPECT_NEAR(rocket.transform().position().z, 12.0f, 1e-2f);
    EXPECT_NEAR(rocket.transform().position().x, 0.0f, 1e-5f);
}

TEST_F(ShootObjectTest, RocketWhoseTargetGoesAwayFliesStraightAndStillTimesOut) {
    ShootObject& tpl = ShotTemplate(ShootObjectType::Rocket, "Shot", false);
    tpl.rotateSpeed = 1.0f;
    KvObjectPoolManager::New(&tpl.object(), 2);
    Unit& target = UnitOn(kEnemyLayer, Vec3(30, 0, 30), 10);
    ShootObject& rocket = Take<ShootObject>(tpl.object(), engine::kVec3Zero, engine::kQuatIdentity);
    rocket.RocketSetup(&target.transform(), 2.0f);
    rocket.Shoot(2.0f, 10, false, LayerMask::of({kEnemyLayer}));
    frames(32);
    // Sends the target back to its pool in mid-flight. Its transform still exists, so a test of
    // the reference for null would not notice.
    target.CLEAROBJECT();
    EXPECT_EQ(rocket.mTarget.get(), &target.transform()); // the reference stays; the object is off
    frame();
    const engine::Quat heading = rocket.transform().rotation();
    frames(30);
    EXPECT_LT(engine::angle(heading, rocket.transform().rotation()), 0.2f);
    // The life of 2 s is 128 frames, of which 32 + 1 + 30 = 63 have passed. Losing the target does
    // not lift the limit.
    EXPECT_EQ(FramesUntilReturned(rocket), 128 - 63);
    EXPECT_EQ(ActiveCopies(*spark), 1);
    EXPECT_EQ(rocket.mTarget.get(), nullptr); // cleared when it went back to the pool
}

// ---------------------------------------------------------------- beams

class BeamTest : public ShootObjectTest {
protected:
    // Makes a laser template with a reach of 10 and the given number of child lines, each with a
    // start and an end point. The pool is filled last, so that every copy owns its lines.
    ShootObject& BeamTemplate(int lines = 1) {
        ShootObject& tpl = ShotTemplate(ShootObjectType::Laser, "Beam", false);
        tpl.maxRange = 10.0f;
        for (int i = 0; i < lines; ++i) {
            engine::Object& line = world().createTemplate("Line" + std::to_string(i), &tpl.object());
            line.addComponent<engine::LineRenderer>().setPositionCount(2);
        }
        KvObjectPoolManager::New(&tpl.object(), 2);
        return tpl;
    }
    // LaserSetup has to come before Shoot, since the first damage pass and the first streams use
    // its values. The speed is 0 because a beam does not travel.
    ShootObject& FireBeam(ShootObject& tpl, Vec3 at, float life, bool continuous, int continuousDamage,
                          int hitPoint = 1, engine::Quat rotation = engine::kQuatIdentity) {
        ShootObject& beam = Take<ShootObject>(tpl.object(), at, rotation);
        beam.LaserSetup(life, continuous, continuousDamage);
        beam.Shoot(0.0f, hitPoint, false, LayerMask::of({kEnemyLayer}));
        return beam;
    }
};

TEST_F(BeamTest, DamagesEveryFrameAndDrawsToTheHit) {
    RegistryKeeper();
    ShootObject& tpl = BeamTemplate();
    Unit& target = UnitOn(kEnemyLayer, Vec3(1, 0, 6), 1000);
    ShootObject& beam = FireBeam(tpl, Vec3(1, 0, 0), 1.2f, false, 0, 3);
    EXPECT_EQ(target.GetCurHealth(), 997); // first pass at once
    ASSERT_EQ(beam.lineRenderers.size(), 1u);
    engine::LineRenderer& line = *beam.lineRenderers[0];
    EXPECT_EQ(line.getPosition(0), Vec3(1, 0, 0));
    // The line ends at the front of the unit's shape, 0.5 before its centre at z 6.
    EXPECT_NEAR(line.getPosition(1).z, 5.5f, 1e-4f);
    frames(10);
    // Eleven passes: one made by Shoot and one for each of the 10 frames.
    EXPECT_EQ(target.GetCurHealth(), 1000 - 3 * 11);
    // 1.2 s from its first frame: back in its pool at frame 77 (after that frame's last hit).
    EXPECT_EQ(FramesUntilReturned(beam), 67);
    EXPECT_EQ(target.GetCurHealth(), 1000 - 3 * 78);
    frames(10);
    EXPECT_EQ(target.GetCurHealth(), 1000 - 3 * 78);
    EXPECT_EQ(ActiveCopies(*spark), 0); // a beam's end shows no hit effect
    // Its entry waits for the sweep, which drops switched-off objects.
    EXPECT_EQ(TimesRegistered(beam.transform()), 1);
}

TEST_F(BeamTest, ContinuousDamageStartsAStreamEveryFrame) {
    ShootObject& tpl = BeamTemplate();
    Unit& target = UnitOn(kEnemyLayer, Vec3(0, 0, 3), 100000);
    ShootObject& beam = FireBeam(tpl, Vec3(0, 0, 0), 1.2f, true, 2, 1);
    // A pass: 1 direct, plus a new stream whose first tick (2) comes at once.
    EXPECT_EQ(target.GetCurHealth(), 100000 - 3);
    frames(31);
    // The pass made by Shoot and 31 frames give 32 passes of 3. No stream has reached its second
    // tick, which is due 32 frames after the first.
    EXPECT_EQ(target.GetCurHealth(), 100000 - 3 * 32);
    // Frame 32: the first stream's second tick joins (floor(2 x 1.2) = 2 ticks each).
    frame();
    EXPECT_EQ(target.GetCurHealth(), 100000 - 3 * 33 - 2);
    const int returned = FramesUntilReturned(beam);
    // The beam ends in frame 77, and 32 frames have already run.
    EXPECT_EQ(returned, 77 - 32);
    // Passes 0..77 each dealt 3; the streams of passes 0..44 had their second tick by frame 76,
    // and in frame 77 the beam went back to its pool before the next one was due.
    EXPECT_EQ(target.GetCurHealth(), 100000 - 3 * 78 - 2 * 45);
    frames(64);
    // Streams that still had a tick to come are dropped, so no damage follows once the beam is
    // idle.
    EXPECT_EQ(target.GetCurHealth(), 100000 - 3 * 78 - 2 * 45); // streams end with the beam
}

TEST_F(BeamTest, ShortLifeStillGivesEachStreamOneTick) {
    ShootObject& tpl = BeamTemplate();
    Unit& target = UnitOn(kEnemyLayer, Vec3(0, 0, 3), 100000);
    // By the rule of the longer beam, floor(2 x 0.3) would be 0 ticks, but a stream gets at least
    // one.
    ShootObject& beam = FireBeam(tpl, Vec3(0, 0, 0), 0.3f, true, 2, 1);
    const int returned = FramesUntilReturned(beam);
    EXPECT_EQ(returned, 20); // 0.3 s = 19.2 frames
    // 21 passes, the one in Shoot and one in each of 20 frames, with 1 direct and 2 from the
    // stream's only tick.
    EXPECT_EQ(target.GetCurHealth(), 100000 - 3 * 21);
}

TEST_F(BeamTest, StreamStopsWhenItsTargetDies) {
    ShootObject& tpl = BeamTemplate();
    // Six points of health last for exactly two passes of 3.
    Unit& target = UnitOn(kEnemyLayer, Vec3(0, 0, 3), 6);
    ShootObject& beam = FireBeam(tpl, Vec3(0, 0, 0), 2.0f, true, 2, 1);
    EXPECT_EQ(target.GetCurHealth(), 3);
    frame(); // 1 direct and 2 from the new stream: dead; the older stream stops
    EXPECT_FALSE(target.object().activeSelf());
    EXPECT_EQ(target.GetCurHealth(), 0);
    // Losing its target does not end the beam; it burns on for the rest of its life.
    EXPECT_TRUE(beam.object().activeSelf());
    EXPECT_EQ(GameControler::GetKillCount(), 1);
}

TEST_F(BeamTest, MissReachesStraightAheadAlongWorldForward) {
    ShootObject& tpl = BeamTemplate(2);
    Unit& side = UnitOn(kEnemyLayer, Vec3(5, 0, 0), 10);
    // Turned towards the unit, the beam still reaches along world +Z.
    ShootObject& beam = FireBeam(tpl, Vec3(0, 0, 0), 1.0f, false, 0, 1, facingRight);
    ASSERT_EQ(beam.lineRenderers.size(), 2u);
    for (const auto& line : beam.lineRenderers) {
        EXPECT_EQ(line->getPosition(0), Vec3(0, 0, 0));
        // With nothing in the way, every line ends at the template's maxRange of 10.
        EXPECT_EQ(line->getPosition(1), Vec3(0, 0, 10));
    }
    frames(5);
    EXPECT_EQ(side.GetCurHealth(), 10);
}

TEST_F(BeamTest, ShapeWithoutUnitStopsTheRayButTakesNoDamage) {
    ShootObject& tpl = BeamTemplate();
    // The crate's front is at 2 - 0.5 = 1.5, where the ray ends, so the unit behind it is out of
    // reach.
    BareShape(Vec3(0, 0, 2), kEnemyLayer, "Crate");
    Unit& behind = UnitOn(kEnemyLayer, Vec3(0, 0, 5), 10);
    ShootObject& beam = FireBeam(tpl, Vec3(0, 0, 0), 1.0f, true, 2, 1);
    frames(3);
    EXPECT_EQ(behind.GetCurHealth(), 10);
    EXPECT_NEAR(beam.lineRenderers[0]->getPosition(1).z, 1.5f, 1e-4f);
    // A bullet reports a shape without a unit as an error, but a beam passes over it silently.
    EXPECT_FALSE(log().contains(engine::LogLevel::Error, "bad layer"));
}

TEST_F(BeamTest, ClearedBeamGoesBackToTheRootOfTheScene) {
    ShootObject& tpl = BeamTemplate();
    engine::Object& gun = world().createObject("Gun");
    ShootObject& beam = FireBeam(tpl, Vec3(0, 0, 0), 1.0f, false, 0);
    // Hung on the gun the way a weapon carries its beam. If the idle copy stayed there, it would
    // follow whatever happens to the gun.
    beam.object().setParent(&gun, true);
    EXPECT_TRUE(beam.object().sendMessage("CLEAROBJECT"));
    EXPECT_FALSE(beam.object().activeSelf());
    EXPECT_EQ(beam.object().parent(), nullptr);
}

TEST_F(BeamTest, ABeamOutWhenEveryCopyIsReturnedIsNotSwitchedOnWithItsShipAgain) {
    // A pooled ship with a child of its own, its pool registered before or after the beam's.
    for (const bool shipFirst : {true, false}) {
        SCOPED_TRACE(shipFirst ? "ship's pool first" : "beam's pool first");
        engine::Object& shipTpl = world().createTemplate("Ship");
        // A child that belongs to the ship by right, next to the beam that is only a guest on it.
        world().createTemplate("Hull", &shipTpl);
        if (shipFirst) KvObjectPoolManager::New(&shipTpl, 1);
        ShootObject& tpl = BeamTemplate();
        if (!shipFirst) KvObjectPoolManager::New(&shipTpl, 1);
        engine::Object* ship = KvObjectPoolManager::Spawn(&shipTpl, Vec3(1, 0, 0), engine::kQuatIdentity);
        ShootObject& beam = FireBeam(tpl, Vec3(1, 0, 0.5f), 5.0f, false, 0);
        beam.object().setParent(ship, true); // as its weapon on the ship does
        KvObjectPoolManager::ClearAll();     // the game controller's delayed clean-up
        // Gives a beam whose detachment is put off to the end of the frame the time to leave the
        // ship.
        frame();
        EXPECT_EQ(beam.object().parent(), nullptr);
        EXPECT_EQ(TimesIdle(tpl.object(), beam.object()), 1);
        // The ship must be the same copy, since a different one could not show whether the beam
        // was still attached.
        ASSERT_EQ(KvObjectPoolManager::Spawn(&shipTpl, Vec3(2, 0, 0), engine::kQuatIdentity), ship);
        EXPECT_FALSE(beam.object().activeInHierarchy()) << "an idle beam stays dark";
        // Returns the ship, so that the second round starts without this copy in use.
        KvObjectPoolManager::Unspawn(ship);
    }
}

TEST_F(BeamTest, BeamSwitchedOffWithItsShipGoesBackToItsPool) {
    ShootObject& tpl = BeamTemplate();
    engine::Object& ship = world().createObject("Ship");
    ShootObject& beam = FireBeam(tpl, Vec3(0, 0, 0), 1.0f, false, 0);
    beam.object().setParent(&ship, true);
    // Switching off the parent leaves the beam's own flag set, so the beam has to notice that it
    // is inactive through its ship.
    ship.setActive(false); // its ship went back to the pool
    EXPECT_TRUE(beam.object().activeSelf());
    frame(); // at the end of the frame the beam is given back
    EXPECT_FALSE(beam.object().activeSelf());
    EXPECT_EQ(beam.object().parent(), nullptr);
    // Switched on again to show that the beam has left the ship and does not light up with it.
    ship.setActive(true);
    EXPECT_FALSE(beam.object().activeInHierarchy());
    EXPECT_EQ(TimesIdle(tpl.object(), beam.object()), 1);
}

} // namespace
