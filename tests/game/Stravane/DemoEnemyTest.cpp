/*
 * Checks a walking enemy and a flying boss by stepping the world and counting live particles per
 * emitter. The enemies find the tagged player themselves and shoot through the shared registry, so
 * the registry and player must exist before the first frame. Each attack gets its own emitter
 * index, which lets a count tell which attack ran. The boss also reports to a health slider and a
 * level controller, and its phases follow its health.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/render/Animation.h"
#include "engine/ui/Slider.h"
#include "game/Stravane/Example/script/NavAgent.h"
#include "game/Stravane/Example/script/exampleEnemyAI.h"
#include "game/Stravane/Example/script/exampleEnemyAI_Air.h"
#include "game/Stravane/Example/script/exampleLevelController.h"
#include "tests/game/Stravane/DemoRegistryFixture.h"

namespace {

using engine::Object;
using engine::Vec3;

class DemoEnemyTest : public demotest::DemoRegistryTest {
protected:
    // The tag must be set before the first frame, since tests never assign the enemy's target by
    // hand.
    Object& player(Vec3 at) {
        Object& p = world().createObject("Player");
        p.setTag("Player");
        p.transform().setPosition(at);
        return p;
    }
};

TEST_F(DemoEnemyTest, ChasingEnemyShootsFromItsMuzzleOnItsTimerAndWalksToThePlayer) {
    makeRegistry(3);
    Object& p = player(Vec3(10, 0, 0));
    Object& e = world().createObject("Enemy");
    auto& agent = e.addComponent<Stravane::NavAgent>();
    agent.speed = 1.0f;
    Object& muzzle = world().createObject("Muzzle", &e);
    muzzle.transform().setLocalPosition(Vec3(0, 0, 1));
    auto& ai = e.addComponent<Stravane::exampleEnemyAI>();
    // `number` is the emitter index and `count` the particles per shot, hence 20 live in emitter 2
    // after one shot.
    ai.number = 2;
    ai.count = 20;
    ai.muzzule = &muzzle.transform();
    frame();
    EXPECT_EQ(ai.target.get(), &p.transform());
    EXPECT_EQ(agent.destination, Vec3(10, 0, 0));
    EXPECT_EQ(live(2), 20); // the first shot comes in the first frame
    // A muzzle shot puts the emitter back at the origin.
    EXPECT_EQ(emitters[2]->transform().position(), Vec3(0));
    // The first shot falls in frame 1 and the next one second, or 64 frames, later. Frames 2 to 64
    // add nothing and frame 65 brings the total to 40.
    frames(63);
    EXPECT_EQ(live(2), 20);
    frame();
    EXPECT_EQ(live(2), 40);
    p.transform().setPosition(Vec3(0, 0, -5));
    // The destination is refreshed while chasing, so a moved player is followed from the next
    // frame on.
    frame();
    EXPECT_EQ(agent.destination, Vec3(0, 0, -5));
}

class DemoBossTest : public DemoEnemyTest {
protected:
    void SetUp() override {
        // Nine emitters cover indices 0 to 8; the last one takes the death burst.
        makeRegistry(9);
        player(Vec3(0, 0, 10));
        Object& gc = world().createObject("GameController");
        gc.setTag("GameController");
        level = &gc.addComponent<Stravane::exampleLevelController>();
        Object& clear = world().createObject("ClearUI");
        // The clear screen and the health slider start hidden, so finding them active later proves
        // that the boss showed them.
        clear.setActive(false);
        level->ClearUI = &clear;

        Object& sliderObj = world().createObject("BossHealth");
        slider = &sliderObj.addComponent<engine::Slider>();
        sliderObj.setActive(false);

        boss = &world().createObject("Boss");
        boss->transform().setPosition(Vec3(0, 5, 0));
        anim = &boss->addComponent<engine::Animation>();
        Object& muzzle = world().createObject("Muzzle", boss);
        ai = &boss->addComponent<Stravane::exampleEnemyAI_Air>();
        ai->healthSlider = slider;
        ai->muzzule = &muzzle.transform();
        ai->shotGunNumber = 2;
        ai->reflectionLaserNumber = 3;
        ai->clusterNumber1 = 4;
        ai->missileNumber1 = 5;
        ai->clusterNumber2 = 6;
        ai->missileNumber2 = 7;
    }

    Object* boss = nullptr;
    Stravane::exampleEnemyAI_Air* ai = nullptr;
    Stravane::exampleLevelController* level = nullptr;
    engine::Slider* slider = nullptr;
    engine::Animation* anim = nullptr;
};

TEST_F(DemoBossTest, StartsPhaseOneAtOnceAndShowsItsSlider) {
    frame();
    EXPECT_TRUE(slider->object().activeSelf());
    EXPECT_EQ(slider->maxValue(), 900.0f);
    EXPECT_FLOAT_EQ(anim->speed, 0.3f);
    EXPECT_EQ(live(2), 20); // the first Shot1 runs inside the start step
    EXPECT_EQ(emitters[2]->transform().position(), Vec3(0));
}

TEST_F(DemoBossTest, EachHitCostsOneWhateverItsAmount) {
    frame();
    // The message carries 40 but health drops from 900 to 899. The slider catches up in the
    // following frame.
    boss->sendMessage("Damage", 40.0f, engine::SendMode::DontRequireReceiver);
    EXPECT_EQ(ai->health, 899);
    frame();
    EXPECT_EQ(slider->value(), 899.0f);
}

TEST_F(DemoBossTest, FinishesTheCurrentCycleBeforeSwitchingPhase) {
    // Two hits take health from 601 to 599, across the phase boundary, in the middle of a cycle.
    ai->health = 601;
    frame();
    seconds(1.0);
    ai->Damage();
    ai->Damage(); // 599, during the first cycle
    // The first cycle: 3 x 1 s, 7 x 0.3 s, 100 one-frame waits, then 1 s: about 7.66 s.
    seconds(6.0);
    // About 7 seconds have passed, short of the 7.66 a cycle takes, so the first phase's animation
    // speed still holds. Another 1.5 seconds reach 8.5, past the cycle's end.
    EXPECT_FLOAT_EQ(anim->speed, 0.3f);
    seconds(1.5);
    EXPECT_FLOAT_EQ(anim->speed, 0.5f);
    EXPECT_GT(live(3), 0); // lasers
}

TEST_F(DemoBossTest, DeathClearsHidesReportsOnceAndBursts) {
    frame();
    // Bullets must exist before the death, or the zero count below would prove nothing.
    ASSERT_GT(live(2), 0);
    // Health is set directly, without a hit, so the death must be noticed by the boss's own frame
    // step.
    ai->health = 0;
    frame();
    EXPECT_FALSE(boss->activeSelf());
    EXPECT_EQ(live(2), 0);
    EXPECT_EQ(live(8), 1);
    EXPECT_EQ(emitters[8]->transform().position(), Vec3(0, 5, 0));
    EXPECT_TRUE(level->ClearUI->activeSelf());
    frames(120); // the routine ended with the object: no more shots
    EXPECT_EQ(live(2), 0);
}

TEST_F(DemoBossTest, MissilesTurnPerFrameAndSpeedUpWithTheFrameTime) {
    frame();
    // One missile of each kind flying along +x, the player straight ahead on +z.
    registry->Emit(5, 1);
    registry->Emit(7, 1);
    registry->Vector_SetVelocity(5, Vec3(1, 0, 0));
    registry->Vector_SetVelocity(7, Vec3(1, 0, 0));
    // With no elapsed time the speed must stay at 1, while the turn is a fixed angle per frame.
    // From +x towards +z, that gives a z of roughly 0.02 for emitter 5 and 0.05 for emitter 7.
    frame(0.0); // a frame time of 0: turns but no speed-up
    const Vec3 v5 = particlesOf(5).front().velocity;
    const Vec3 v7 = particlesOf(7).front().velocity;
    EXPECT_NEAR(glm::length(v5), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(v7), 1.0f, 1e-4f);
    EXPECT_GT(v5.z, 0.0f);
    EXPECT_GT(v7.z, v5.z); // 0.05 rad turns further than 0.02 rad
}

} // namespace
