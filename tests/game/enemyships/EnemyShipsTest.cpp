/*
 * Tests the firing timers of three enemy ship models by counting the named objects that appear in
 * the world after a given number of physics steps. The fixture supplies shot templates, spawn
 * points parented to the ship, and a way to advance by whole steps; a second fixture builds on it
 * to arm model 03 completely. A gun fires only at a step strictly later than its stored next time,
 * so a rate that is a whole number of steps takes one step more: 0.1 s gives a shot every 0.12 s.
 * The expected counts and times all follow from that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/physics/RigidBody.h"
#include "game/enemyships/EnemyShip_01.h"
#include "game/enemyships/EnemyShip_02.h"
#include "game/enemyships/EnemyShip_03.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Object;
using engine::Quat;
using engine::Vec3;

// Frames of 1/64 s; physics steps of 0.02 s. The first step runs in frame 2 (t = 0.02).
class EnemyShipTest : public test::WorldTest {
protected:
    // Templates don't show up in the world's object list, so a count starts at zero although the
    // template has the same name as its copies.
    Object& shotTemplate(const std::string& name) { return world().createTemplate(name); }

    // The point is a child of the ship, so `local` is relative to it: with the ship at (5, 0, 0),
    // a local (-1, 0, 1) lies at (4, 0, 1) in the world.
    engine::Transform& spawn(Object& ship, const std::string& name, Vec3 local) {
        Object& s = world().createObject(name, &ship);
        s.transform().setLocalPosition(local);
        return s.transform();
    }

    // Finds copies by name, in the order the world lists them, and skips those already marked for
    // destruction. The const_cast is there because world() can't be called on a const fixture.
    std::vector<Object*> live(const std::string& name) const {
        std::vector<Object*> out;
        for (Object* o : const_cast<EnemyShipTest*>(this)->world().objects())
            if (o->name() == name && !o->isDestroyPending()) out.push_back(o);
        return out;
    }
    std::size_t count(const std::string& name) const { return live(name).size(); }

    // A model 01 with only its first gun (no second spawn point, no flash), every 0.1 s.
    EnemyShip_01& singleGun(Object& ship) {
        // ShotSpawn02 and the flash template stay unset on purpose; the test for missing
        // references relies on it.
        auto& gun = ship.addComponent<EnemyShip_01>();
        gun.Bullet = &shotTemplate("Bullet");
        gun.ShotSpawn01 = &spawn(ship, "S1", Vec3(0));
        gun.fireRate = 0.1f;
        return gun;
    }

    // Runs physics steps (and the frames around them) until `steps` more steps have run.
    void steps(int n) {
        // The small margin keeps float rounding in fixedTime from costing an extra step. A frame
        // is shorter than a step, so each pass runs one step at most and the loop can't overshoot.
        const float target = world().clock().fixedTime() + 0.02f * static_cast<float>(n) - 1e-4f;
        while (world().clock().fixedTime() < target) frame();
    }
};

TEST_F(EnemyShipTest, Ship01FiresTwinVolleysOnItsRateWithFlashesInOrder) {
    Object& ship = world().createObject("Ship");
    ship.transform().setPosition(Vec3(5, 0, 0));
    auto& gun = ship.addComponent<EnemyShip_01>();
    gun.Bullet = &shotTemplate("Bullet");
    gun.EF_Enemy_Gun_Light_01 = &shotTemplate("Flash");
    gun.ShotSpawn01 = &spawn(ship, "S1", Vec3(-1, 0, 1));
    gun.ShotSpawn02 = &spawn(ship, "S2", Vec3(1, 0, 1));
    gun.fireRate = 0.5f;

    frame();
    EXPECT_EQ(count("Bullet"), 0u); // no physics step yet
    frame();
    ASSERT_EQ(count("Bullet"), 2u);
    // The next time counts from the step that fired: 0.02 + 0.5.
    EXPECT_FLOAT_EQ(gun.nextFire, 0.52f);

    // Creation order: bullet 01, flash 01, bullet 02, flash 02.
    std::vector<Object*> made;
    // The world lists objects in creation order, which is what lets the indexes below check the
    // firing order.
    for (Object* o : world().objects())
        if (o->name() == "Bullet" || o->name() == "Flash") made.push_back(o);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0]->name(), "Bullet");
    EXPECT_EQ(made[1]->name(), "Flash");
    EXPECT_EQ(made[2]->name(), "Bullet");
    EXPECT_EQ(made[3]->name(), "Flash");
    // Bullets have no parent, so they fly free of the ship, while flashes are attached to it.
    EXPECT_EQ(made[0]->parent(), nullptr);
    EXPECT_EQ(made[1]->parent(), &ship);
    EXPECT_EQ(made[0]->transform().position(), Vec3(4, 0, 1));
    EXPECT_EQ(made[2]->transform().position(), Vec3(6, 0, 1));
    EXPECT_EQ(made[3]->transform().position(), Vec3(6, 0, 1));

    // Steps at 0.04 .. 0.52 fire nothing; the step at 0.54 fires the second volley.
    steps(25);
    // The last of these steps is at 0.52, equal to nextFire, and equal is not yet late enough to
    // fire.
    EXPECT_EQ(count("Bullet"), 2u);
    steps(1);
    EXPECT_EQ(count("Bullet"), 4u);
    EXPECT_EQ(count("Flash"), 4u);
}

TEST_F(EnemyShipTest, FlashFollowsTheShipAndTheShipKeepsItsParent) {
    Object& fleet = world().createObject("Fleet");
    Object& ship = world().createObject("Ship", &fleet);
    auto& gun = ship.addComponent<EnemyShip_01>();
    gun.Bullet = &shotTemplate("Bullet");
    gun.EF_Enemy_Gun_Light_01 = &shotTemplate("Flash");
    gun.ShotSpawn01 = &spawn(ship, "S1", Vec3(0, 0, 1));
    gun.ShotSpawn02 = &spawn(ship, "S2", Vec3(0, 0, 2));
    // A rate this slow leaves just the first volley, so the counts below can't change through
    // later shots.
    gun.fireRate = 100.0f;
    frames(2);
    ASSERT_EQ(count("Flash"), 2u);
    // The first in the list comes from gun 01, whose spawn point is at (0, 0, 1).
    Object* flash = live("Flash").front();
    Object* bullet = live("Bullet").front();
    ship.transform().setPosition(Vec3(10, 0, 0));
    EXPECT_EQ(flash->transform().position(), Vec3(10, 0, 1));
    EXPECT_EQ(bullet->transform().position(), Vec3(0, 0, 1));
    EXPECT_EQ(ship.parent(), &fleet);

    // A flash goes with its ship.
    world().destroy(ship);
    // Runs a frame so that the destruction is carried out; the flashes go as children of the ship,
    // the bullets stay.
    frame();
    EXPECT_EQ(count("Flash"), 0u);
    EXPECT_EQ(count("Bullet"), 2u);
}

TEST_F(EnemyShipTest, MissingTemplatesOrSpawnPointsFireNothingAndKeepTheTimer) {
    Object& ship = world().createObject("Ship");
    auto& gun = singleGun(ship);
    frames(2);
    EXPECT_EQ(count("Bullet"), 1u); // spawn 02 missing, no flash template
    // The timer moves on to 0.02 + 0.1 even though half of the volley had no spawn point.
    EXPECT_FLOAT_EQ(gun.nextFire, 0.12f);
}

TEST_F(EnemyShipTest, Ship02TimersRunIndependentlyAndOnlyTheGunFlashes) {
    Object& ship = world().createObject("Ship");
    auto& s = ship.addComponent<EnemyShip_02>();
    s.Bullet = &shotTemplate("Bullet");
    s.Rocket = &shotTemplate("Rocket");
    s.Torpedo = &shotTemplate("Torpedo");
    s.EF_Enemy_Gun_Light_01 = &shotTemplate("Flash");
    s.ShotSpawn01 = &spawn(ship, "S1", Vec3(0, 0, 1));
    s.ShotSpawnRocket01 = &spawn(ship, "R1", Vec3(1, 0, 0));
    s.ShotSpawnTorpedo01 = &spawn(ship, "T1", Vec3(0, -1, 0));
    s.fireRate = 0.1f;       // steps 1, 7, 13, ...
    s.fireRateRocket = 0.3f; // steps 1, 17, ...
    s.fireRateTorpedo = 1.0f;

    // Fifty steps: t = 0.02 .. 1.00.
    steps(50);
    // Eight intervals of 0.12 s after 0.02 lead to 0.98; a tenth shot would come at 1.10, after
    // the last step.
    EXPECT_EQ(count("Bullet"), 9u); // 0.02, 0.14, 0.26, ... 0.98: every sixth step
    EXPECT_EQ(count("Flash"), 9u);
    // 0.3 s is 15 steps, so rockets come every 16 steps, or 0.32 s.
    EXPECT_EQ(count("Rocket"), 4u);  // 0.02, 0.34, 0.66, 0.98
    EXPECT_EQ(count("Torpedo"), 1u); // next at t > 1.02
    EXPECT_EQ(live("Rocket").front()->transform().position(), Vec3(1, 0, 0));
    EXPECT_EQ(live("Torpedo").front()->transform().position(), Vec3(0, -1, 0));
}

// Arms a model 03 with every template and all ten spawn points, so that a missing reference can't
// explain a weapon that stays silent. Each test then sets just the rates it is about.
class EnemyShip03Test : public EnemyShipTest {
protected:
    void SetUp() override {
        ship = &world().createObject("Ship");
        s = &ship->addComponent<EnemyShip_03>();
        s->Bullet = &shotTemplate("Bullet");
        s->BulletBig = &shotTemplate("BulletBig");
        s->Rocket = &shotTemplate("Rocket");
        s->Torpedo = &shotTemplate("Torpedo");
        s->TorpedoBig = &shotTemplate("TorpedoBig");
        s->EF_Enemy_Gun_Light_01 = &shotTemplate("Flash");
        const char* names[] = {"ShotSpawn01", "ShotSpawn02", "ShotSpawn03", "ShotSpawn04",
                               "ShotSpawnRocket01", "ShotSpawnRocket02", "ShotSpawnTorpedo01",
                               "ShotSpawnTorpedo02", "ShotSpawnTorpedoBig01", "ShotSpawnTorpedoBig02"};
        // Must keep the same order as `names`: one index picks the field, the object's name and
        // its x position.
        engine::Ref<engine::Transform>* fields[] = {
            &s->ShotSpawn01, &s->ShotSpawn02, &s->ShotSpawn03, &s->ShotSpawn04, &s->ShotSpawnRocket01,
            &s->ShotSpawnRocket02, &s->ShotSpawnTorpedo01, &s->ShotSpawnTorpedo02,
            &s->ShotSpawnTorpedoBig01, &s->ShotSpawnTorpedoBig02};
        for (int i = 0; i < 10; ++i) *fields[i] = &spawn(*ship, names[i], Vec3(static_cast<float>(i), 0, 0));
        // Slow side weapons unless a test says otherwise.
        s->fireRateBigBullets = s->fireRateRocket = s->fireRateTorpedo = s->fireRateTorpedoBig = 100.0f;
    }

    // The physics-step times at which a new twin volley appeared, over n steps.
    std::vector<float> volleyTimes(int n) {
        // Goes one step at a time so that each volley gets the time of its own step. It relies on
        // bullets staying in the world, since any change in the count is taken as a new volley of
        // two.
        std::vector<float> times;
        std::size_t seen = count("Bullet");
        for (int i = 0; i < n; ++i) {
            steps(1);
            if (count("Bullet") != seen) {
                EXPECT_EQ(count("Bullet"), seen + 2);
                times.push_back(world().clock().fixedTime());
                seen = count("Bullet");
            }
        }
        return times;
    }

    // Both pointers are set in SetUp and refer to objects held by the world, so the fixture
    // doesn't free them.
    Object* ship = nullptr;
    EnemyShip_03* s = nullptr;
};

TEST_F(EnemyShip03Test, TwinGunsFireBurstsOfFireCountMinusOneWithAReloadPause) {
    s->fireRate = 0.1f;
    s->fireCount = 4;
    s->fireCountTime = 0.5f;
    const std::vector<float> t = volleyTimes(100); // two seconds
    ASSERT_GE(t.size(), 6u);
    // Burst 1: 0.02, 0.14, 0.26. Reload at the first step after 0.36 (0.38), next burst after
    // 0.88: 0.90, 1.02, 1.14. Reload at 1.26, burst at 1.78, 1.90.
    const float expected[] = {0.02f, 0.14f, 0.26f, 0.90f, 1.02f, 1.14f, 1.78f, 1.90f};
    // Has to stop the test on a mismatch, because the loop below indexes `expected` by the size of
    // `t`. The next volley would be at 2.02, just after the 100 steps end.
    ASSERT_EQ(t.size(), std::size(expected));
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], expected[i], 1e-4f) << "volley " << i;
    // The slow big guns and rockets fired once at the first step too, with a flash each.
    EXPECT_EQ(count("Flash"), 2 * t.size() + 4);
}

// With a count of one, the burst is over before its first volley, so the twin guns only ever
// reload, while the other weapons keep their own timers.
TEST_F(EnemyShip03Test, FireCountOfOneSilencesTheTwinGunsButNotTheRest) {
    s->fireRate = 0.1f;
    s->fireCount = 1;
    s->fireCountTime = 0.2f;
    s->fireRateBigBullets = 0.5f;
    s->fireRateRocket = 0.5f;
    s->fireRateTorpedo = 0.5f;
    s->fireRateTorpedoBig = 0.5f;
    steps(50);
    EXPECT_EQ(count("Bullet"), 0u);
    EXPECT_EQ(s->shoots, 1);
    // The third volley would come at 1.06, after the 50 steps end at 1.00.
    EXPECT_EQ(count("BulletBig"), 4u); // 0.02, 0.54 ... two volleys of two
    EXPECT_EQ(count("Rocket"), 4u);
    EXPECT_EQ(count("Torpedo"), 4u);
    EXPECT_EQ(count("TorpedoBig"), 4u);
    EXPECT_EQ(count("Flash"), 8u); // big guns and rockets flash, torpedoes do not
}

TEST_F(EnemyShip03Test, EachTwinVolleyLogsOneNumberBelowAHundred) {
    // The generator is global, so a fixed seed makes the numbers the same on each run.
    engine::Random::global().seed(7);
    s->fireRate = 0.1f;
    s->fireCount = 3;
    s->fireCountTime = 0.3f;
    const std::size_t volleys = volleyTimes(60).size();
    ASSERT_GT(volleys, 0u);
    std::size_t numbers = 0;
    for (const std::string& text : log().texts(engine::LogLevel::Log)) {
        // Text that doesn't start with a number makes stoi throw and fails the test, so nothing
        // else may be logged at this level. The round trip below also rejects trailing text, such
        // as "12 shots".
        const int n = std::stoi(text);
        EXPECT_EQ(std::to_string(n), text);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 100);
        ++numbers;
    }
    EXPECT_EQ(numbers, volleys);
}

TEST_F(EnemyShipTest, NothingFiresWhileTheGameClockIsStopped) {
    singleGun(world().createObject("Ship"));
    frames(2);
    ASSERT_EQ(count("Bullet"), 1u);
    world().clock().setTimeScale(0.0f);
    // These frames would add up to over 3 s, many times the rate of 0.1 s.
    frames(200);
    EXPECT_EQ(count("Bullet"), 1u);
    world().clock().setTimeScale(1.0f);
    seconds(0.2);
    // The clock resumes near 0.03 and ends near 0.23, so just the shot at 0.14 falls in between;
    // the next would be at 0.26.
    EXPECT_EQ(count("Bullet"), 2u);
}

} // namespace
