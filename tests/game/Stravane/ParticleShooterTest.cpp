/*
 * Runs ParticleShooter inside a live world and judges it by how the bullet count of emitter 0
 * changes from frame to frame. SetUp builds the registry, a test adds a shooter and edits its
 * fields, and shotTimes then steps the world and records when bullets appeared. A frame lasts 1/64
 * second of game time, so frame counts in the tests translate directly into delays.
 */
#include <cmath>
#include <vector>

#include "engine/time/Clock.h"
#include "game/Stravane/Example/script/ParticleShooter.h"
#include "tests/game/Stravane/ParticleFixture.h"

namespace particletest {
namespace {

using Stravane::ParticleShooter;
using Stravane::shotType;

class ParticleShooterTest : public RegistryTest {
protected:
    void SetUp() override {
        makeRegistry({4096});
        // Long enough that no bullet expires during a test; an expiring one would lower the count
        // and could hide a shot.
        emitter(0).startLifetime = 1000.0f;
    }

    // Fields may still be changed between this call and the next frame, startDeley included, since
    // the delay is not read on adding the component.
    ParticleShooter& shooter(Vec3 at = Vec3(0.0f), engine::Quat rotation = engine::Quat(1, 0, 0, 0)) {
        Object& o = world().createObject("Shooter");
        o.transform().setPositionAndRotation(at, rotation);
        return o.addComponent<ParticleShooter>();
    }

    // Game time of every frame at which the emitter's count grew, over `frameCount` frames.
    std::vector<double> shotTimes(int frameCount) {
        std::vector<double> times;
        int last = emitter(0).particleCount();
        for (int i = 0; i < frameCount; ++i) {
            frame();
            const int now = emitter(0).particleCount();
            if (now > last) times.push_back(world().clock().time());
            last = now;
        }
        return times;
    }
};

TEST_F(ParticleShooterTest, FiresAfterTheStartDelayThenEveryRepeatDelay) {
    ParticleShooter& s = shooter();
    EXPECT_EQ(s.startDeley, 0.5f);
    EXPECT_EQ(s.repeatDelay, 1.0f);
    // Shots are due at 0.5, 1.5, 2.5 and 3.5 s. Each may land up to one frame late, and the extra
    // 1% in the tolerance absorbs rounding.
    const std::vector<double> times = shotTimes(64 * 4); // four seconds
    ASSERT_EQ(times.size(), 4u);
    const double frameLength = 1.0 / 64.0;
    EXPECT_NEAR(times[0], 0.5, frameLength * 1.01);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1.0, frameLength * 1.01);
    EXPECT_EQ(emitter(0).particleCount(), 4) << "a single shot per firing";
}

TEST_F(ParticleShooterTest, EditsTakeEffectAtTheNextShot) {
    ParticleShooter& s = shooter();
    s.repeatDelay = 0.25f;
    shotTimes(40); // first shot at 0.5 s
    ASSERT_EQ(emitter(0).particleCount(), 1);
    s.type = shotType::cycle;
    s.parameter->rows = 7;
    // These frames run from 0.625 s to 0.875 s and so contain only the shot due at 0.75 s. Its
    // circle of 7 joins the first bullet to make 8.
    shotTimes(16);
    EXPECT_EQ(emitter(0).particleCount(), 8);
    s.startDeley = 50.0f; // read once: no effect now
    s.repeatDelay = 0.5f;
    const std::vector<double> times = shotTimes(64);
    EXPECT_EQ(times.size(), 2u);
}

// With no delay the shooter must still wait for the next frame after a shot; the upper bound of 11
// bullets catches one that fires repeatedly within a frame.
TEST_F(ParticleShooterTest, ZeroRepeatDelayFiresOncePerFrame) {
    ParticleShooter& s = shooter();
    s.startDeley = 0.0f;
    s.repeatDelay = 0.0f;
    const std::vector<double> times = shotTimes(10);
    EXPECT_GE(times.size(), 9u);
    EXPECT_LE(emitter(0).particleCount(), 11);
}

TEST_F(ParticleShooterTest, StandsStillAtTimeScaleZero) {
    shooter();
    world().clock().setTimeScale(0.0f);
    // At normal speed 128 frames would be two seconds and two shots, so an empty result shows the
    // delay follows game time.
    EXPECT_TRUE(shotTimes(128).empty());
    world().clock().setTimeScale(1.0f);
    EXPECT_EQ(shotTimes(40).size(), 1u);
}

TEST_F(ParticleShooterTest, AimsAtThePlayerFoundAfterTheStartDelay) {
    struct Case {
        const char* name;
        bool aim;
        bool player;
        bool destroyAfterDelay;
        Vec3 velocity;
    };
    // The shooter faces world right; the player stands straight ahead of world forward.
    const Case cases[] = {
        {"aimed", true, true, false, Vec3(0, 0, 30)},
        {"unaimed", false, true, false, Vec3(30, 0, 0)},
        {"no player", true, false, false, Vec3(30, 0, 0)},
        {"player destroyed", true, true, true, Vec3(30, 0, 0)},
    };
    for (const Case& c : cases) {
        ParticleManager::manager->ClearAllParticle();
        Object* player = nullptr;
        if (c.player) {
            player = &world().createObject("Player");
            player->setTag("Player");
            player->transform().setPosition(Vec3(2, 0, 10));
        }
        ParticleShooter& s = shooter(Vec3(2, 0, 0), engine::euler(0, 90, 0));
        s.aim = c.aim;
        shotTimes(36); // the start delay has passed and the first shot is out
        ASSERT_EQ(emitter(0).particleCount(), 1) << c.name;
        if (c.destroyAfterDelay) {
            world().destroy(*player);
            ParticleManager::manager->ClearAllParticle();
            // Runs on to about 1.66 s, which takes in just the shot due at 1.5 s. With its target
            // gone, the shooter fires along its own facing again.
            shotTimes(70);
            ASSERT_EQ(emitter(0).particleCount(), 1) << c.name;
        }
        expectNear(emitter(0).particles()[0].velocity, c.velocity, c.name);
        // A shooter left alive would keep firing into the next case's count.
        world().destroy(s.object());
        // The destroyed-player case has already removed its player, and the pointer must not be
        // used again.
        if (player && !c.destroyAfterDelay) world().destroy(*player);
        frame();
    }
}

// Both objects stand at the origin, so the direction to the player has zero length and normalising
// it would give NaN. The shot must still go out with finite numbers.
TEST_F(ParticleShooterTest, ShooterOnItsTargetFiresWithAZeroForward) {
    Object& player = world().createObject("Player");
    player.setTag("Player");
    ParticleShooter& s = shooter();
    s.aim = true;
    shotTimes(36);
    ASSERT_EQ(emitter(0).particleCount(), 1);
    const Vec3 v = emitter(0).particles()[0].velocity;
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

TEST_F(ParticleShooterTest, NoRegistryWarnsAndSkips) {
    // SetUp has already made a registry, so it has to be removed before the shooter can find none.
    world().destroy(ParticleManager::manager->object());
    frame();
    ASSERT_EQ(ParticleManager::manager.get(), nullptr);
    ParticleShooter& s = shooter();
    s.startDeley = 0.0f;
    frames(5);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "no ParticleManager"));
}

} // namespace
} // namespace particletest
