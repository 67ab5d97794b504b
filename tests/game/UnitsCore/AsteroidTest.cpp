/*
 * Checks the life of a drifting rock: random start values, movement and tumble, ramming the player
 * and being cleared. The tests fill a template, build a pool from it and start copies out of that
 * pool, so the template's fields are set before the pool is made. Start already runs the first
 * contact pass, so a rock placed within reach of the player is switched off by the time it
 * returns.
 */
#include <gtest/gtest.h>

#include "game/Scripts/Tools/KvPickerSelfInit.h"
#include "game/Scripts/UnitsCore/Asteroid.h"
#include "game/Scripts/UnitsCore/Picker.h"
#include "tests/game/UnitsCore/UnitTestScene.h"

using engine::Vec3;

namespace {

class AsteroidTest : public unittest::UnitScene {
protected:
    // Score is switched on with 5 points so that a score of 0 after a ram means something. `boom`
    // is kept for counting live copies of the dead effect.
    Asteroid& RockTemplate() {
        Asteroid& tpl = UnitTemplate<Asteroid>("Asteroid", 30);
        tpl.moveSpeedMin = 2.0f;
        tpl.moveSpeedMax = 4.0f;
        // The z rate is at least 10 degrees per second, so a rock turns visibly even when x and y
        // are drawn near 0.
        tpl.rotMin = Vec3(-90.0f, -45.0f, 10.0f);
        tpl.rotMax = Vec3(90.0f, 45.0f, 20.0f);
        tpl.explodeHitHoint = 20;
        boom = &EffectTemplate("Boom");
        tpl.deadEffect = boom;
        tpl.gainScore = true;
        tpl.scoreGainValue = 5;
        return tpl;
    }
    engine::Object* boom = nullptr;
};

TEST_F(AsteroidTest, InitDrawsItsDriftAndTakesItsLayer) {
    Asteroid& tpl = RockTemplate();
    KvObjectPoolManager::New(&tpl.object(), 1);
    // The pool is made with one copy, and CLEAROBJECT frees it at the end of each round, so the
    // ranges are checked on a rock that is started again and again.
    for (int life = 0; life < 20; ++life) {
        Asteroid& rock = Start<Asteroid>(tpl.object(), Vec3(0, 0, 10));
        EXPECT_EQ(rock.object().layer(), unittest::kEnemyLayer);
        EXPECT_FLOAT_EQ(rock.radis, 0.5f);
        EXPECT_GE(rock.moveSpeed, 2.0f);
        EXPECT_LE(rock.moveSpeed, 4.0f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(rock.rotateDir[axis], tpl.rotMin[axis]);
            EXPECT_LE(rock.rotateDir[axis], tpl.rotMax[axis]);
        }
        rock.CLEAROBJECT();
    }
}

TEST_F(AsteroidTest, DriftsDownTheWorldWhateverItsTumble) {
    Asteroid& tpl = RockTemplate();
    KvObjectPoolManager::New(&tpl.object(), 1);
    // Starting a quarter turn round separates world from local movement: a drift along the rock's
    // own axes would change x.
    Asteroid& rock = Start<Asteroid>(tpl.object(), Vec3(1, 0, 10), engine::euler(0, 90, 0));
    const engine::Quat start = rock.transform().rotation();
    const float speed = rock.moveSpeed;
    frames(32);
    const Vec3 p = rock.transform().position();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_NEAR(p.z, 10.0f - speed * 0.5f, 1e-4f);
    EXPECT_GT(engine::angle(start, rock.transform().rotation()), 1.0f);
    // One frame turns by rotateDir x frame time about the rock's own axes.
    const engine::Quat before = rock.transform().rotation();
    frame();
    // Multiplying on the right applies the turn about the rock's own axes; a rate of 64 degrees
    // per second would give 1 degree per frame.
    const engine::Quat expected = before * engine::euler(rock.rotateDir * (1.0f / 64.0f));
    EXPECT_NEAR(engine::angle(expected, rock.transform().rotation()), 0.0f, 0.2f);
}

TEST_F(AsteroidTest, RamDamagesThePlayerAndBreaksWithoutScore) {
    Asteroid& tpl = RockTemplate();
    tpl.radis = 1.0f;
    Picker& drop = UnitTemplate<Picker>("Drop", 1);
    drop.object().addComponent<KvPickerSelfInit>();
    // A drop is listed so that the count of 0 at the end shows that a ram leaves no pick-up.
    tpl.pickersOnDead.push_back({1, 1, &drop});
    KvObjectPoolManager::New(&tpl.object(), 1);
    Unit& player = PlayerTarget(Vec3(0, 0, 0), 100, 10);
    Asteroid& rock = Start<Asteroid>(tpl.object(), Vec3(0, 0, 5));
    rock.moveSpeed = 2.0f; // fixed for the count below

    // 5 - 1 (radius) - 0.5 (shape) = 3.5 to cover at 2 per second.
    int count = 0;
    while (rock.object().activeSelf() && count < 200) {
        frame();
        ++count;
    }
    // 3.5 units at 2 per second take 1.75 s, which is 112 frames.
    EXPECT_NEAR(count, 3.5 * 32, 2);
    EXPECT_EQ(player.GetCurShield(), 0); // 20 through the shield first
    // Of the 20 damage, 10 empties the shield and the other 10 takes health from 100 to 90.
    EXPECT_EQ(player.GetCurHealth(), 90);
    EXPECT_EQ(ActiveCopies(*boom), 1);
    EXPECT_EQ(GameControler::GetKillCount(), 0);
    EXPECT_EQ(GameControler::GetScore(), 0);
    // Gives a drop that appears late the time to be counted.
    seconds(0.5);
    EXPECT_EQ(ActiveCopies(drop.object()), 0);
}

TEST_F(AsteroidTest, RamOnItsFirstPassAndBadLayerStillBreaksIt) {
    Asteroid& tpl = RockTemplate();
    KvObjectPoolManager::New(&tpl.object(), 1);
    // On the player's layer but without a unit, so it causes the one logged error. The pass must
    // still reach the player, who loses 20.
    BareShape(Vec3(0, 0, 0), unittest::kPlayerLayer, "Wall");
    Unit& player = PlayerTarget(Vec3(0.2f, 0, 0));
    Asteroid& rock = Start<Asteroid>(tpl.object(), Vec3(0, 0, 0.5f));
    EXPECT_FALSE(rock.object().activeSelf());
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "OHHH,bad layer!!"));
    EXPECT_EQ(log().texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_EQ(player.GetCurHealth(), 80);
}

TEST_F(AsteroidTest, IgnoresEverythingButThePlayersLayer) {
    Asteroid& tpl = RockTemplate();
    KvObjectPoolManager::New(&tpl.object(), 2);
    BareShape(Vec3(0, 0, 0), unittest::kEnemyLayer);
    BareShape(Vec3(0, 0, 0), unittest::kPickerLayer);
    Asteroid& other = Start<Asteroid>(tpl.object(), Vec3(0, 0, 0));
    // The rocks are 0.3 apart, so they overlap each other as well as the two shapes.
    Asteroid& rock = Start<Asteroid>(tpl.object(), Vec3(0, 0, 0.3f));
    frames(2);
    EXPECT_TRUE(rock.object().activeSelf());
    EXPECT_TRUE(other.object().activeSelf());
}

TEST_F(AsteroidTest, RamKillingThePlayerEndsTheGameOnce) {
    Asteroid& tpl = RockTemplate();
    KvObjectPoolManager::New(&tpl.object(), 1);
    Unit& player = PlayerTarget(Vec3(0, 0, 0), 10);
    player.gameOverOnDead = true;
    Asteroid& rock = Start<Asteroid>(tpl.object(), Vec3(0, 0, 0.5f));
    // 20 damage against 10 health: the player dies in the middle of the ram, inside Start, and the
    // rock still has to finish breaking.
    EXPECT_FALSE(player.object().activeSelf());
    EXPECT_FALSE(rock.object().activeSelf());
    EXPECT_EQ(controler->GetGameState(), GameState::GameOver);
    EXPECT_EQ(GameControler::GetKillCount(), 0);
}

TEST_F(AsteroidTest, ClearObjectByMessage) {
    Asteroid& tpl = RockTemplate();
    KvObjectPoolManager::New(&tpl.object(), 1);
    Asteroid& rock = Start<Asteroid>(tpl.object(), Vec3(0, 0, 3));
    EXPECT_TRUE(rock.object().sendMessage("CLEAROBJECT"));
    EXPECT_FALSE(rock.object().activeSelf());
    EXPECT_EQ(rock.GetCurHealth(), 0);
    // Clearing is not a death, so no effect plays even though health is 0.
    EXPECT_EQ(ActiveCopies(*boom), 0);
    // Idle at the origin, it no longer moves.
    frames(4);
    EXPECT_EQ(rock.transform().position(), engine::kVec3Zero);
}

} // namespace
