// What hurts: bullets and their contact rules by side, speed stages and aiming, sparks,
// enemy guns and gun groups, and laser beams.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/shmup/script/enemies/Enemy.h"
#include "game/shmup/script/enemies/EnemyAvatar.h"
#include "game/shmup/script/enemies/Mine.h"
#include "game/shmup/script/enemies/boss/Boss.h"
#include "game/shmup/script/enemies/boss/BossElement.h"
#include "game/shmup/script/misc/Bullet.h"
#include "game/shmup/script/misc/Emitter.h"
#include "game/shmup/script/misc/EmitterGroup.h"
#include "game/shmup/script/misc/LaserBeam.h"
#include "game/shmup/script/misc/OutScreenTrigger.h"
#include "game/shmup/script/misc/Spark.h"
#include "game/shmup/script/player/Bonus.h"
#include "game/shmup/script/player/PlayerShip.h"
#include "tests/game/shmup/Stage1Scene.h"

namespace {

using engine::Vec3;
using stage1::Status;
using Harm = shmup::Weapon::Harm;

class Stage1WeaponTest : public stage1::Stage1Scene {
protected:
    // Runs before each test, so every test gets its own stage in the Playing status and its own
    // spark template.
    void SetUp() override {
        BuildStage(Status::Playing);
        spark_ = &world().createTemplate("Spark");
        // The 0.3 s length matters to SparksAreReusedFromTheHolder: a spark is still out one frame
        // after it appears and has been put away 0.4 s later.
        spark_->addComponent<engine::ParticleEmitter>().duration = 0.3f;
        spark_->addComponent<shmup::Spark>();
    }

    // A bullet template, set up by `setup` before it is cloned at `at`.
    template <typename F>
    shmup::Bullet& MakeBullet(Harm harm, std::vector<float> speeds, Vec3 at, F setup) {
        // All fields go on the template, so the clone carries them from its first moment. The
        // reference returned is to the clone's component; `setup` sees the template's component,
        // so keeping that one would watch the wrong bullet.
        engine::Object& tpl = world().createTemplate("Bullet");
        tpl.setTag("Bullet");
        shmup::Bullet& proto = tpl.addComponent<shmup::Bullet>();
        proto.harm = harm;
        proto.damage = 1.0f;
        proto.speed = std::move(speeds);
        proto.sparkFX = spark_;
        tpl.addComponent<engine::SphereCollider>().isTrigger = true;
        setup(proto);
        engine::Object& obj = world().instantiate(tpl, at, engine::kQuatIdentity);
        return *obj.getComponent<shmup::Bullet>();
    }

    // Without further arguments the bullet has one speed stage of 10 units per second and starts
    // at the origin. A bullet flies along its forward axis, which is +z for the identity rotation
    // used here.
    shmup::Bullet& MakeBullet(Harm harm, std::vector<float> speeds = {10.0f}, Vec3 at = {}) {
        return MakeBullet(harm, std::move(speeds), at, [](shmup::Bullet&) {});
    }

    // Runs one frame and tells whether the object is gone after it.
    bool GoneAfterFrame(engine::Object& obj) {
        // The check needs a Ref, because `obj` itself may dangle once the frame has run. The Ref
        // turns false when its object is destroyed; after a true result the caller must not touch
        // the object or its components again.
        engine::Ref<engine::Object> ref(obj);
        frame();
        return !ref;
    }

    // The default radius is behind the beam distances below: an object centred at z = 12 is first
    // met by a beam at 12 - 0.5 = 11.5.
    engine::Collider& Volume(engine::Object& obj, float radius = 0.5f) {
        auto& volume = obj.addComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.setRadius(radius);
        return volume;
    }

    // With the default 3 hp and the bullets' damage of 1, one hit leaves 2 and does not kill, so
    // the tests can still read the enemy afterwards.
    shmup::Enemy& MakeEnemy(Vec3 at, float hp = 3.0f) {
        engine::Object& obj = At("Enemy", at);
        obj.setTag("Enemy");
        shmup::Enemy& enemy = obj.addComponent<shmup::Enemy>();
        enemy.hp = hp;
        obj.addComponent<shmup::EnemyAvatar>();
        Volume(obj);
        return enemy;
    }

    // Also makes this ship the one that the stage points to as the player, which is where an aimed
    // bullet finds its target. A later call replaces the earlier ship in that role.
    shmup::PlayerShip& Ship(Vec3 at = {}) {
        engine::Object& obj = At("Ship", at);
        obj.setTag("PlayerShip");
        shmup::PlayerShip& ship = obj.addComponent<shmup::PlayerShip>();
        stage_->playerTransform = &obj.transform();
        return ship;
    }

    // Tests call this after the ship's first frame, so nothing the ship does in that frame can set
    // the flags again. While a flag is up, a hit need not cost a life and the life counts below
    // would prove nothing.
    void Vulnerable(shmup::PlayerShip& ship) {
        ship.invulnerable = false;
        ship.respawnAnimationOn = false;
    }

    // An object already marked for destruction is left out although it stays in the world until
    // the frame ends. Inactive objects do count, so a spark that is put away would still be found
    // by name.
    int Count(const std::string& name) {
        int n = 0;
        for (engine::Object* obj : world().objects())
            if (obj->name() == name && !obj->isDestroyPending()) ++n;
        return n;
    }

    engine::Object* spark_ = nullptr;
};

TEST_F(Stage1WeaponTest, PlayerBulletDamagesAnEnemyAndDiesWithASpark) {
    shmup::Enemy& enemy = MakeEnemy({0.0f, 0.0f, 5.0f});
    shmup::Bullet& bullet = MakeBullet(Harm::enemy);
    frame();
    // The contact is handed in directly. The enemy stands 5 units away and the bullet covers just
    // 10/64 of a unit in the frame before, so flight does not bring them together.
    bullet.onTriggerEnter(*enemy.object().getComponent<engine::Collider>());
    EXPECT_EQ(enemy.hp, 2.0f);
    EXPECT_EQ(Count("Spark"), 1);
    // The hp and the spark are read first, because the bullet's removal takes effect in the frame
    // that this call runs.
    EXPECT_TRUE(GoneAfterFrame(bullet.object()));
}

TEST_F(Stage1WeaponTest, EnemyBulletHitsTheShipButNotThroughTheForceField) {
    shmup::PlayerShip& ship = Ship();
    // The hit volume sits on a child, while the tag and the PlayerShip component are on the
    // parent. A hit has to find its way from the part up to the ship.
    engine::Object& avatar = At("Avatar", {}, &ship.object());
    engine::Collider& hitVolume = Volume(avatar);
    engine::Object& shield = At("Shield", {});
    shield.setTag("ForceField");
    engine::Collider& shieldVolume = Volume(shield);
    shmup::Bullet& first = MakeBullet(Harm::player);
    shmup::Bullet& second = MakeBullet(Harm::player);
    frame();
    Vulnerable(ship);
    // The shield takes the bullet just as a hull would, with a spark and the bullet's removal, but
    // lives stay at 3. The second bullet then shows that the same ship does lose a life without a
    // shield in between.
    first.onTriggerEnter(shieldVolume);
    EXPECT_EQ(ship.currentLives, 3);
    EXPECT_EQ(Count("Spark"), 1);
    EXPECT_TRUE(GoneAfterFrame(first.object()));
    second.onTriggerEnter(hitVolume);
    EXPECT_EQ(ship.currentLives, 2);
    EXPECT_TRUE(GoneAfterFrame(second.object()));
}

TEST_F(Stage1WeaponTest, BulletsPassThroughEachOther) {
    shmup::Bullet& mine = MakeBullet(Harm::enemy);
    shmup::Bullet& theirs = MakeBullet(Harm::player);
    frame();
    // Both directions are tried, since each bullet decides by its own `harm` what a contact means.
    // The volumes carry the tag Bullet, and neither side may be used up.
    mine.onTriggerEnter(*theirs.object().getComponent<engine::Collider>());
    theirs.onTriggerEnter(*mine.object().getComponent<engine::Collider>());
    EXPECT_FALSE(GoneAfterFrame(mine.object()));
    EXPECT_FALSE(GoneAfterFrame(theirs.object()));
}

TEST_F(Stage1WeaponTest, DamageGoesByEnemyType) {
    struct Case {
        shmup::EnemyType type;
        bool childHasElement;
        float hpAfter;
    };
    // Ship and mine lose hp through the Enemy on the root: 3 - 1 = 2. For the two boss types the
    // root's hp stays at 3, as the part that was hit has no component of its own to take the
    // damage. The bullet is spent in all four cases.
    const Case cases[] = {{shmup::EnemyType::ship, false, 2.0f},
                          {shmup::EnemyType::boss, false, 3.0f},
                          {shmup::EnemyType::bossElement, false, 3.0f},
                          {shmup::EnemyType::mine, false, 2.0f}};
    for (const Case& c : cases) {
        engine::Object& root = At("Body", {});
        shmup::Enemy& enemy = root.addComponent<shmup::Enemy>();
        enemy.hp = 3.0f;
        // The volume is on a child without an Enemy component, so the bullet must look further up
        // to find the hp.
        engine::Object& part = At("Part", {}, &root);
        engine::Collider& volume = Volume(part);
        shmup::Bullet& bullet = MakeBullet(Harm::enemy);
        frame();
        // Set after the frame, so the first frame runs with the default type and the contact is
        // what sees the type of this case.
        enemy.enemyType = c.type;
        bullet.onTriggerEnter(volume);
        EXPECT_EQ(enemy.hp, c.hpAfter) << static_cast<int>(c.type);
        EXPECT_TRUE(GoneAfterFrame(bullet.object()));
        // Clears the body away before the next case puts another one at the same place; otherwise
        // volumes of earlier cases would pile up at the origin.
        world().destroy(root);
        frame();
    }
}

TEST_F(Stage1WeaponTest, SpeedStagesFollowTheirDurations) {
    // Two durations serve three speeds: stage 0 lasts until 1.0 s, stage 1 until 1.5 s, and the
    // last stage has no end. The readings at about 0.5, 1.1, 1.6 and 4.6 s keep clear of the
    // borders, so a frame more or less does not matter.
    shmup::Bullet& bullet = MakeBullet(Harm::player, {2.0f, 8.0f, 4.0f}, {},
                                       [](shmup::Bullet& b) { b.speedDuration = {1.0f, 0.5f}; });
    frame();
    seconds(0.5);
    EXPECT_EQ(bullet.speedSelected, 0);
    seconds(0.6);
    EXPECT_EQ(bullet.speedSelected, 1);
    seconds(0.5);
    EXPECT_EQ(bullet.speedSelected, 2);
    seconds(3.0);
    EXPECT_EQ(bullet.speedSelected, 2);
    const float z = bullet.transform().position().z;
    frame();
    // Checks that the selected stage really drives the flight: 4 units per second over one frame
    // of 1/64 s is 0.0625.
    EXPECT_NEAR(bullet.transform().position().z - z, 4.0f / 64.0f, 1e-4f);
}

TEST_F(Stage1WeaponTest, MissingStagesOrDurationsAreSafe) {
    // With no speeds at all there is nothing to index, and the bullet has to stay exactly where it
    // was made.
    shmup::Bullet& still = MakeBullet(Harm::player, {});
    shmup::Bullet& short_ = MakeBullet(Harm::player, {1.0f, 2.0f, 3.0f}, {},
                                       [](shmup::Bullet& b) { b.speedDuration = {0.1f}; });
    frame();
    seconds(1.0);
    EXPECT_EQ(still.transform().position(), Vec3(0.0f));
    // One duration allows one step. After 0.1 s the bullet goes from stage 0 to stage 1 and stays
    // there, since no duration says when stage 2 would begin.
    EXPECT_EQ(short_.speedSelected, 1);
}

TEST_F(Stage1WeaponTest, AccelerationGrowsPerFrame) {
    // At 64 units per second a frame covers exactly 1 unit before the factor, so each step in z
    // shows the factor itself.
    shmup::Bullet& bullet = MakeBullet(Harm::player, {64.0f}, {}, [](shmup::Bullet& b) { b.acceleration = 1.0f; });
    frame();
    // First moving frame: factor 0.2 x A.
    EXPECT_NEAR(bullet.transform().position().z, 0.2f, 1e-4f);
    frame();
    // The second step is 0.3, which makes 0.2 + 0.3 = 0.5 in total; with a constant factor it
    // would be 0.4.
    EXPECT_NEAR(bullet.transform().position().z, 0.5f, 1e-4f);
}

TEST_F(Stage1WeaponTest, AimedEnemyBulletTurnsOnceTowardTheShip) {
    Ship({10.0f, 0.0f, 0.0f});
    // Speed 0 keeps the bullet at the origin, so the direction to the ship is exactly +x and any
    // change seen is a turn.
    shmup::Bullet& bullet = MakeBullet(Harm::player, {0.0f}, {}, [](shmup::Bullet& b) {
        b.aimed = true;
        b.aimingDelay = 0.5f;
    });
    frame();
    // After its first frame an aimed enemy bullet hangs under the stage's common parent for
    // bullets.
    EXPECT_EQ(bullet.object().parent(), &Stage().bulletsParent->object());
    seconds(0.4);
    // At about 0.4 s the delay of 0.5 s still runs and the bullet faces +z; 0.2 s later it has
    // turned to +x.
    EXPECT_NEAR(bullet.transform().forward().z, 1.0f, 1e-4f);
    seconds(0.2);
    EXPECT_NEAR(bullet.transform().forward().x, 1.0f, 1e-4f);
    // The ship jumps behind the bullet. A bullet that kept following would leave the +x heading
    // within these ten frames, so this proves that aiming happens once.
    stage_->playerTransform->setPosition({0.0f, 0.0f, -10.0f});
    frames(10);
    EXPECT_NEAR(bullet.transform().forward().x, 1.0f, 1e-4f);
}

TEST_F(Stage1WeaponTest, HomingBulletPicksTheNearestAndReacquires) {
    shmup::Enemy& near = MakeEnemy({3.0f, 0.0f, 0.0f});
    shmup::Enemy& far = MakeEnemy({0.0f, 0.0f, 8.0f});
    // Unlike the aimed enemy bullet, this one has a maneuverability and harms enemies, so it looks
    // for a target among them. The two candidates are 3 and 8 units away.
    shmup::Bullet& bullet = MakeBullet(Harm::enemy, {0.0f}, {}, [](shmup::Bullet& b) {
        b.aimed = true;
        b.aimingDelay = 0.1f;
        b.maneuverability = 2.0f;
    });
    frame();
    seconds(0.2);
    // The log texts are matched as written, so rewording them in the bullet breaks this test. The
    // count of 2 shows that both enemies were considered before the nearer one was chosen.
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "FindEnemies"));
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "enemyTargets.Count: 2"));
    ASSERT_TRUE(bullet.targetAcquired);
    EXPECT_EQ(bullet.target.get(), &near.transform());
    // Steering gets stronger while the bullet homes. The value is kept here to show later that
    // changing the target does not set it back to 2.
    const float grown = bullet.maneuverability;
    EXPECT_GT(grown, 2.0f);
    world().destroy(near.object());
    // Two frames leave room for the destruction to go through and for the bullet to notice the
    // lost target and choose again.
    frame();
    frame();
    EXPECT_EQ(bullet.target.get(), &far.transform());
    EXPECT_GE(bullet.maneuverability, grown);
}

TEST_F(Stage1WeaponTest, LeavingTheScreenRemovesWithoutASpark) {
    shmup::Bullet& bullet = MakeBullet(Harm::enemy);
    // The trigger sits on a child and knows its bullet only through `bulletScript`, so that link
    // has to be set by hand. The engine's call for leaving the view is made by hand as well.
    engine::Object& visible = At("Visible", {}, &bullet.object());
    shmup::OutScreenTrigger& trigger = visible.addComponent<shmup::OutScreenTrigger>();
    trigger.bulletScript = &bullet;
    frame();
    trigger.onBecameInvisible();
    // A bullet that leaves the screen goes quietly; a spark belongs to a hit, as in the first
    // test.
    EXPECT_EQ(Count("Spark"), 0);
    EXPECT_TRUE(GoneAfterFrame(bullet.object()));
}

TEST_F(Stage1WeaponTest, LifetimeLimitRemovesBulletsNeverSeen) {
    shmup::Bullet& kept = MakeBullet(Harm::player, {1.0f});
    // `kept` leaves maxLifeTime at its default and outlives the same 0.6 s, so what removes the
    // other bullet is its limit of 0.5 s. Refs are needed because one bullet is gone at the end.
    shmup::Bullet& limited = MakeBullet(Harm::player, {1.0f}, {}, [](shmup::Bullet& b) { b.maxLifeTime = 0.5f; });
    engine::Ref<engine::Object> a(kept.object());
    engine::Ref<engine::Object> b(limited.object());
    seconds(0.6);
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
}

TEST_F(Stage1WeaponTest, SparksAreReusedFromTheHolder) {
    shmup::Bullet& a = MakeBullet(Harm::enemy);
    frame();
    a.DestroyMe(true);
    frame();
    // The spark is still playing one frame after the hit, so the holder is empty. After 0.4 s it
    // has outlasted its 0.3 s and waits in the holder, switched off.
    ASSERT_EQ(Stage().sparksGarbage->childCount(), 0u);
    seconds(0.4);
    ASSERT_EQ(Stage().sparksGarbage->childCount(), 1u);
    engine::Object* idle = &Stage().sparksGarbage->child(0)->object();
    EXPECT_FALSE(idle->activeSelf());
    // Speed 0 keeps this bullet at x = 4, so the position of the reused spark can be compared
    // exactly.
    shmup::Bullet& b = MakeBullet(Harm::enemy, {0.0f}, {4.0f, 0.0f, 0.0f});
    frame();
    b.DestroyMe(true);
    // The same object comes back: switched on, taken out of the holder and moved to the new hit.
    // All of this is done when DestroyMe returns, without a frame in between.
    EXPECT_TRUE(idle->activeSelf());
    EXPECT_EQ(idle->parent(), nullptr);
    EXPECT_EQ(idle->transform().position(), Vec3(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(Stage().sparksGarbage->childCount(), 0u);
}

TEST_F(Stage1WeaponTest, GunFiresBlastsOfShots) {
    // The template has no Bullet component, so the clones neither fly nor end by themselves and
    // the count rises with each shot.
    engine::Object& bulletTpl = world().createTemplate("EnemyBullet");
    engine::Object& gunObj = At("Gun", {});
    shmup::Emitter& gun = gunObj.addComponent<shmup::Emitter>();
    gun.bullet = &bulletTpl;
    gun.blastLeght = 3;
    gun.blastFrequency = 0.2f;
    gun.pauseBetweenBlasts = 1.0f;
    std::vector<float> shots;
    int seen = 0;
    // 192 frames are 3 s. The fourth shot comes 0.2 + 0.2 + 1.2 = 1.6 s after the first, so it
    // fits in with time to spare.
    for (int i = 0; i < 64 * 3; ++i) {
        frame();
        const int now = Count("EnemyBullet");
        if (now > seen) shots.push_back(SceneTime());
        seen = now;
    }
    ASSERT_GE(shots.size(), 4u);
    EXPECT_NEAR(shots[1] - shots[0], 0.2f, 0.03f);
    EXPECT_NEAR(shots[2] - shots[1], 0.2f, 0.03f);
    // The pause is added to the normal gap after the last shot of a blast: 0.2 + 1.0 = 1.2 s.
    EXPECT_NEAR(shots[3] - shots[2], 1.2f, 0.05f);
}

TEST_F(Stage1WeaponTest, GunHoldsFireUnlessPlayingOrArmed) {
    engine::Object& bulletTpl = world().createTemplate("EnemyBullet");
    engine::Object& gunObj = At("Gun", {});
    shmup::Emitter& gun = gunObj.addComponent<shmup::Emitter>();
    gun.bullet = &bulletTpl;
    // This frame still runs in the Playing status. The count of 0 below therefore also says that
    // the gun does not fire in its very first frame.
    frame();
    SetStatus(Status::Paused);
    seconds(1.0);
    EXPECT_EQ(Count("EnemyBullet"), 0);
    SetStatus(Status::Playing);
    // The two conditions are tested apart: first the status holds back the gun, then the status is
    // right again and canShot alone holds it.
    gun.canShot = false;
    seconds(1.0);
    EXPECT_EQ(Count("EnemyBullet"), 0);
}

TEST_F(Stage1WeaponTest, GroupSettingsReachEveryChildGun) {
    engine::Object& groupObj = At("Group", {});
    shmup::EmitterGroup& group = groupObj.addComponent<shmup::EmitterGroup>();
    group.blastFrequency = 0.7f;
    group.blastLeght = 5;
    At("Gun", {}, &groupObj).addComponent<shmup::Emitter>();
    At("NotAGun", {}, &groupObj);
    At("Gun", {}, &groupObj).addComponent<shmup::Emitter>();
    frame();
    // Every child takes a slot, gun or not, so that slot numbers match the child order. Code that
    // walks myEmitters has to expect an empty slot, here number 1.
    EXPECT_EQ(group.emitters, 3);
    ASSERT_EQ(group.myEmitters.size(), 3u);
    EXPECT_FALSE(group.myEmitters[1]);
    for (std::size_t i : {0u, 2u}) {
        EXPECT_EQ(group.myEmitters[i]->blastFrequency, 0.7f);
        EXPECT_EQ(group.myEmitters[i]->blastLeght, 5);
    }
    // Shot has to step over the empty slot in the middle as well.
    group.Shot();
    EXPECT_TRUE(group.myEmitters[0]->canShot);
}

TEST_F(Stage1WeaponTest, OneShotGroupFiresOneBlastThenOneMoreAfterReset) {
    engine::Object& bulletTpl = world().createTemplate("EnemyBullet");
    engine::Object& groupObj = At("Group", {});
    shmup::EmitterGroup& group = groupObj.addComponent<shmup::EmitterGroup>();
    group.bullet = &bulletTpl;
    group.blastLeght = 1;
    group.pauseBetweenBlasts = 0.5f;
    engine::Object& gunObj = At("Gun", {}, &groupObj);
    gunObj.addComponent<shmup::Emitter>();
    // The group is off during the first frame, so canShot and blastOnlyOnce are in place before it
    // does any work.
    groupObj.setActive(false);
    frame();
    group.canShot = true;
    group.blastOnlyOnce = true;
    groupObj.setActive(true);
    group.Shot();
    seconds(1.0);
    // The gun got no bullet of its own and fires the group's. With a pause of 0.5 s, a gun without
    // the one-shot rule would have fired again within this second; instead it is switched off
    // after its blast.
    EXPECT_EQ(Count("EnemyBullet"), 1);
    EXPECT_FALSE(gunObj.activeSelf());
    // ResetMe switches the gun on again, and it fires without another call of Shot. Two more
    // seconds bring one more bullet, so the one-shot rule holds after a reset too.
    group.ResetMe();
    EXPECT_TRUE(gunObj.activeSelf());
    seconds(2.0);
    EXPECT_EQ(Count("EnemyBullet"), 2);
    EXPECT_FALSE(gunObj.activeSelf());
}

class Stage1LaserTest : public Stage1WeaponTest {
protected:
    // Muzzle and end both start at the beam's own place, and the beam moves `sparksPosition` to
    // where it ends. With the beam at the origin, the z of that transform is the beam's length.
    shmup::LaserBeam& Beam(Harm harm, shmup::LaserBeam::EmissionBehavior mode = shmup::LaserBeam::EmissionBehavior::alwaysOn) {
        engine::Object& obj = At("Beam", {});
        obj.addComponent<engine::LineRenderer>();
        engine::Object& point = At("Muzzle", {0.0f, 0.0f, 0.0f}, &obj);
        engine::Object& end = At("BeamEnd", {}, &obj);
        shmup::LaserBeam& beam = obj.addComponent<shmup::LaserBeam>();
        beam.harm = harm;
        beam.damage = 1.0f;
        beam.laserLength = 30.0f;
        beam.raycastStartPoints.emplace_back(&point.transform());
        beam.sparksPosition = &end.transform();
        beam.emissionBehavior = mode;
        return beam;
    }
};

TEST_F(Stage1LaserTest, BeamStopsAtTheNearestCountingHitThroughWalls) {
    engine::Object& wall = At("Wall", {0.0f, 0.0f, 3.0f});
    // The wall's near side is at z = 2.5, well before the enemy. The end at 11.5 shows that this
    // layer does not stop the beam.
    wall.setLayer(10);
    Volume(wall);
    shmup::Enemy& enemy = MakeEnemy({0.0f, 0.0f, 12.0f});
    shmup::LaserBeam& beam = Beam(Harm::enemy);
    frame();
    frame();
    EXPECT_NEAR(beam.sparksPosition->position().z, 11.5f, 1e-3f);
    EXPECT_LT(enemy.hp, 3.0f);
    EXPECT_TRUE(beam.object().getComponent<engine::LineRenderer>()->enabled());
}

TEST_F(Stage1LaserTest, BulletInFrontKeepsTheFullLengthAndHidesWhatIsBehind) {
    engine::Object& bullet = At("Shot", {0.0f, 0.0f, 6.0f});
    bullet.setTag("Bullet");
    Volume(bullet);
    shmup::Enemy& enemy = MakeEnemy({0.0f, 0.0f, 12.0f});
    shmup::LaserBeam& beam = Beam(Harm::enemy);
    frame();
    frames(3);
    EXPECT_NEAR(beam.sparksPosition->position().z, 30.0f, 1e-3f);
    // The shot at z = 6 neither shortens the beam nor lets it act beyond: the line is drawn to its
    // full 30 units, yet the enemy at 12 keeps all its hp.
    EXPECT_EQ(enemy.hp, 3.0f);
}

TEST_F(Stage1LaserTest, EnemyBeamHitsTheShip) {
    shmup::PlayerShip& ship = Ship({0.0f, 0.0f, 10.0f});
    Volume(ship.object());
    shmup::LaserBeam& beam = Beam(Harm::player);
    frame();
    Vulnerable(ship);
    frame();
    // The ship can be hurt for just one frame, so exactly one of its 3 lives is lost.
    EXPECT_EQ(ship.currentLives, 2);
    EXPECT_NEAR(beam.sparksPosition->position().z, 9.5f, 1e-3f);
}

TEST_F(Stage1LaserTest, PlayerBeamDamagesOneEnemyPerInterval) {
    // Much hp, so neither enemy can die and stop taking damage during the measured second.
    shmup::Enemy& a = MakeEnemy({0.0f, 0.0f, 5.0f}, 100.0f);
    shmup::Enemy& b = MakeEnemy({1.0f, 0.0f, 5.0f}, 100.0f);
    shmup::LaserBeam& beam = Beam(Harm::enemy);
    // The second start point gives each enemy a ray of its own.
    engine::Object& second = At("Muzzle2", {1.0f, 0.0f, 0.0f}, &beam.object());
    beam.raycastStartPoints.emplace_back(&second.transform());
    beam.frequence = 0.1f;
    frame();
    seconds(1.0);
    // The losses are added up because the interval counts for the whole beam. One damage every 0.1
    // s makes about 10 in a second; if each ray had its own interval, the sum would be near 20.
    const float lost = (100.0f - a.hp) + (100.0f - b.hp);
    EXPECT_GE(lost, 9.0f);
    EXPECT_LE(lost, 11.0f);
}

TEST_F(Stage1LaserTest, IntermittentBeamCyclesDarkWarningFiring) {
    engine::Object& warning = At("Warning", {});
    warning.setActive(false);
    shmup::LaserBeam& beam = Beam(Harm::player, shmup::LaserBeam::EmissionBehavior::intermittent);
    // The cycle is dark until 2.0 s, warning until 3.0 s and firing until 4.5 s. The checks fall
    // at about 1.9, 2.1, 3.1 and 4.7 s, at least 0.1 s away from each change.
    beam.pauseDuration = 2.0f;
    beam.warningFxDuration = 1.0f;
    beam.emissionDuration = 1.5f;
    beam.warningFx = &warning;
    engine::LineRenderer* line = beam.object().getComponent<engine::LineRenderer>();
    frame();
    seconds(1.9);
    EXPECT_FALSE(beam.readyTofire);
    EXPECT_FALSE(warning.activeSelf());
    EXPECT_FALSE(line->enabled());
    seconds(0.2);
    EXPECT_TRUE(warning.activeSelf());
    seconds(1.0);
    EXPECT_FALSE(warning.activeSelf());
    EXPECT_TRUE(beam.readyTofire);
    EXPECT_TRUE(line->enabled());
    seconds(1.6);
    EXPECT_FALSE(beam.readyTofire);
    EXPECT_FALSE(line->enabled());
}

// A shoot-to-take bonus in front of a beam: the player's beam stops on it and takes it, an
// enemy beam passes through it.
TEST_F(Stage1LaserTest, OnlyThePlayersBeamTakesABonusAnEnemyBeamPassesThrough) {
    engine::Object& model = world().createTemplate("BonusModel");
    float lane = 0.0f; // each case in a lane of its own
    for (Harm harm : {Harm::enemy, Harm::player}) {
        SCOPED_TRACE(harm == Harm::enemy ? "player's beam" : "enemy beam");
        lane += 20.0f;
        engine::Object& bonusObj = At("Bonus", {lane, 0.0f, 5.0f});
        bonusObj.setTag("Bonus");
        bonusObj.addComponent<engine::BoxCollider>().isTrigger = true;
        shmup::Bonus& bonus = bonusObj.addComponent<shmup::Bonus>();
        bonus.triggerRequested = shmup::Bonus::TriggerRequested::ShotMe;
        shmup::Bonus::BonusType entry;
        entry.name = "life";
        entry.odds = 1;
        entry.Avatar = &model;
        bonus.bonuses = {entry};
        // The ship stands behind the bonus, so the enemy beam has something it could hurt if the
        // bonus did not cover it.
        shmup::PlayerShip& ship = Ship({lane, 0.0f, 10.0f});
        Volume(ship.object());
        shmup::LaserBeam& beam = Beam(harm);
        beam.transform().setPosition({lane, 0.0f, 0.0f});
        frame();
        Vulnerable(ship);
        frame();
        if (harm == Harm::enemy) {
            EXPECT_TRUE(bonus.waitForDestroyMe);
            EXPECT_NEAR(beam.sparksPosition->position().z, 4.5f, 1e-3f);
        } else {
            // Not stopped and not taken; like a shot in its way, the bonus hides what is behind.
            EXPECT_FALSE(bonus.waitForDestroyMe);
            // A beam that went on to the ship would end at 10 - 0.5 = 9.5, so the full 30 shows
            // that the ship was not reached either.
            EXPECT_NEAR(beam.sparksPosition->position().z, 30.0f, 1e-3f);
        }
    }
}

TEST_F(Stage1LaserTest, BeamWithoutStartPointsShowsNothing) {
    engine::Object& obj = At("Beam", {});
    obj.addComponent<engine::LineRenderer>();
    shmup::LaserBeam& beam = obj.addComponent<shmup::LaserBeam>();
    frame();
    frames(3);
    // An empty list of start points has to end in a warning and a hidden line, not in a read of a
    // first point that does not exist.
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no start points"));
    EXPECT_FALSE(obj.getComponent<engine::LineRenderer>()->enabled());
    (void)beam;
}

} // namespace
