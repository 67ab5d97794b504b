/*
 * Runs enemy gun and mover components in a simulated world and checks where the shots go. A test
 * builds templates and objects first, lets frames pass so the components act, then reads positions
 * and velocities back. Fired bullets are tracked through Ref handles, which turn false once their
 * object is destroyed, so a handle can outlive its bullet without dangling.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/RigidBody.h"
#include "game/enemyships/EnemyDestroyByTime.h"
#include "game/enemyships/EnemyMover.h"
#include "game/enemyships/EnemyRandomMover.h"
#include "game/enemyships/EnemyShip_01.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::Object;
using engine::Vec3;

// The fired templates as the scenes make them: a body, a mover, a lifetime.
class ShotFlightTest : public test::WorldTest {
protected:
    Object& bulletTemplate(float speed, float lifetime) {
        Object& b = world().createTemplate("Bullet");
        b.addComponent<engine::RigidBody>().useGravity = false;
        b.addComponent<EnemyMover>().speed = speed;
        b.addComponent<EnemyDestroyByTime>().lifetime = lifetime;
        return b;
    }
};

TEST_F(ShotFlightTest, FiredBulletsFlyStraightAlongTheSpawnPointAndExpire) {
    Object& ship = world().createObject("Ship");
    // Half a turn about y sends local +z to world -z, so speed 10 should appear as velocity z of
    // -10.
    ship.transform().setRotation(engine::euler(0, 180, 0)); // firing towards -z
    auto& gun = ship.addComponent<EnemyShip_01>();
    gun.Bullet = &bulletTemplate(10.0f, 1.0f);
    Object& s1 = world().createObject("S1", &ship);
    s1.transform().setLocalPosition(Vec3(-1, 0, 0));
    Object& s2 = world().createObject("S2", &ship);
    s2.transform().setLocalPosition(Vec3(1, 0, 0));
    gun.ShotSpawn01 = &s1.transform();
    gun.ShotSpawn02 = &s2.transform();
    gun.fireRate = 100.0f;
    frames(2);
    std::vector<engine::Ref<Object>> shots;
    // The template shares the name Bullet, so the count of two relies on objects() leaving
    // templates out.
    for (Object* o : world().objects())
        if (o->name() == "Bullet") shots.emplace_back(o);
    ASSERT_EQ(shots.size(), 2u);
    const Vec3 start0 = shots[0]->transform().position();
    seconds(0.5);
    for (auto& s : shots) {
        ASSERT_TRUE(s);
        const Vec3 v = s->getComponent<engine::RigidBody>()->velocity;
        EXPECT_NEAR(v.z, -10.0f, 1e-3f);
        EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    }
    const Vec3 p0 = shots[0]->transform().position();
    EXPECT_NEAR(p0.x, start0.x, 1e-3f);
    // Half a second at speed 10 covers about 5 units; asking for 4 leaves room for the frame step.
    EXPECT_LT(p0.z, start0.z - 4.0f);
    seconds(0.6);
    for (auto& s : shots) EXPECT_FALSE(s);
}

TEST_F(ShotFlightTest, ASineShotDriftsAboutItsCloneStartNotTheTemplate) {
    Object& t = world().createTemplate("Wobbler");
    auto& m = t.addComponent<EnemyRandomMover>();
    m.timeMove = 3.0f;
    m.amplitude = 1.0f;
    Object& c = world().instantiate(t, Vec3(4, 0, 0), engine::Quat(1, 0, 0, 0));
    frames(20);
    // The expected offset comes from the world clock itself, so the check does not depend on the
    // step length.
    const float off = std::sin(world().clock().time() * 3.0f);
    EXPECT_NEAR(c.transform().position().x, 4 + off, 1e-5f);
    EXPECT_EQ(c.getComponent<EnemyRandomMover>()->myPosition, Vec3(4, 0, 0));
}

} // namespace
