/*
 * Runs the demo scripts that emit, steer and count particles against a registry of motionless
 * emitters, and compares particle counts and velocities after a known number of frames. A test
 * that needs the registry builds it before its scripts run, through makeRegistry or the SetUp of
 * DemoControllerTest. The arithmetic relies on a fixed step of 64 frames per second, and the long
 * particle lifetime keeps counts from falling through expiry.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Stravane/Example/script/exampleEmit.h"
#include "game/Stravane/Example/script/exampleExplosion.h"
#include "game/Stravane/Example/script/exampleRotate.h"
#include "game/Stravane/Example/script/exampleRotateTowards.h"
#include "game/Stravane/Example/script/exampleVectorController.h"
#include "game/Stravane/Example/script/particleCounter.h"
#include "tests/game/Stravane/DemoRegistryFixture.h"

namespace {

using engine::Object;
using engine::Vec3;

class DemoSteeringTest : public demotest::DemoRegistryTest {};

TEST_F(DemoSteeringTest, RepeatingEmitterShootsInTheFirstFrameThenOnItsTimer) {
    makeRegistry(2);
    Object& o = world().createObject("Emit");
    auto& emit = o.addComponent<Stravane::exampleEmit>();
    // The fraction is dropped, as a slider value would carry one: 20.7 becomes 20.
    emit.SetCount(20.7f);
    EXPECT_EQ(emit.count, 20);
    emit.SetRepeatTime(0.5f);
    frame();
    EXPECT_EQ(live(0), 20);
    // Half a second is 32 frames. The first burst comes in frame 1, these 31 lead to frame 32 with
    // nothing new, and frame 33 brings the second burst.
    frames(31);
    EXPECT_EQ(live(0), 20);
    frame();
    EXPECT_EQ(live(0), 40);
}

TEST_F(DemoSteeringTest, ExplosionBurstsOnceAfterItsDelayAtItsOwnPose) {
    makeRegistry(2);
    Object& o = world().createObject("Boom");
    o.transform().setPosition(Vec3(3, 0, 4));
    auto& ex = o.addComponent<Stravane::exampleExplosion>();
    ex.particleNumber = 1;
    ex.emitCount = 50;
    ex.delay = 0.5f;
    // The script uses its own transform from the moment it is added, before any frame.
    EXPECT_EQ(ex.emitter.get(), &o.transform());
    // The checks stand on both sides of the 0.5 second delay, at 0.4 and 0.6 seconds. The last
    // one, at 2.6 seconds, shows that the burst does not repeat.
    seconds(0.4);
    EXPECT_EQ(live(1), 0);
    seconds(0.2);
    EXPECT_EQ(live(1), 50);
    EXPECT_EQ(emitters[1]->transform().position(), Vec3(3, 0, 4));
    seconds(2.0);
    EXPECT_EQ(live(1), 50);
}

TEST_F(DemoSteeringTest, RotateSpinsVelocitiesAboutItsAxisByTheFrameTime) {
    makeRegistry(1);
    registry->Emit(0, 4);
    registry->Vector_SetVelocity(0, Vec3(0, 0, 1));
    Object& o = world().createObject("Spin");
    auto& spin = o.addComponent<Stravane::exampleRotate>();
    // This is 720 degrees per second, or 11.25 degrees in each frame of 1/64 second.
    spin.rotationSpeed = 64.0f * 90.0f / 8.0f; // 90 degrees in 8 frames
    frames(8);
    for (const auto& p : particlesOf(0)) {
        EXPECT_NEAR(p.velocity.x, 1.0f, 1e-3f); // forward turned towards right
        EXPECT_NEAR(p.velocity.z, 0.0f, 1e-3f);
    }
}

TEST_F(DemoSteeringTest, RotateTowardsTurnsABoundedAnglePerFrame) {
    makeRegistry(1);
    registry->Emit(0, 1);
    registry->Vector_SetVelocity(0, Vec3(0, 0, 2));
    Object& target = world().createObject("Target");
    // The target lies 90 degrees away from the velocity, about 1.57 rad. Ten small turns cannot
    // reach it, so the result measures the limit per frame and not the target's direction.
    target.transform().setPosition(Vec3(100, 0, 0));
    Object& o = world().createObject("Turn");
    auto& turn = o.addComponent<Stravane::exampleRotateTowards>();
    turn.target = &target.transform();
    frames(10);
    const Vec3 v = particlesOf(0).front().velocity;
    // Turning must keep the speed of 2 and change only the direction.
    EXPECT_NEAR(glm::length(v), 2.0f, 1e-3f);
    // With x first and z second, the angle is measured from forward (+z) towards right (+x).
    EXPECT_NEAR(std::atan2(v.x, v.z), 0.1f, 2e-3f); // 10 frames of 0.01 rad
}

class DemoControllerTest : public DemoSteeringTest {
protected:
    // Wires the controller to its target, two sliders and the dropdown before any frame runs. The
    // slider maximums leave room for the values set in the tests, up to 2 for the emitter number
    // and 10 for the speed.
    void SetUp() override {
        makeRegistry(3);
        target = &world().createObject("Target");
        Object& ui = world().createObject("Panel");
        numberSlider = &ui.addComponent<engine::Slider>();
        numberSlider->setMaxValue(8.0f);
        speedSlider = &world().createObject("Speed").addComponent<engine::Slider>();
        speedSlider->setMaxValue(100.0f);
        drop = &world().createObject("Type").addComponent<engine::Dropdown>();
        // Tests choose a mode by its index, so the order counts: 4 is "push".
        drop->options = {"none", "rotate", "towards", "speed", "push"};
        Object& o = world().createObject("Controller");
        ctl = &o.addComponent<Stravane::exampleVectorController>();
        ctl->Target = &target->transform();
        ctl->number = numberSlider;
        ctl->speed = speedSlider;
        ctl->type = drop;
    }
    Object* target = nullptr;
    engine::Slider* numberSlider = nullptr;
    engine::Slider* speedSlider = nullptr;
    engine::Dropdown* drop = nullptr;
    Stravane::exampleVectorController* ctl = nullptr;
};

TEST_F(DemoControllerTest, PushAgainstTheTargetPositionEveryFrame) {
    registry->Emit(1, 2);
    registry->Vector_SetVelocity(1, Vec3(0, 0, 1));
    target->transform().setPosition(Vec3(1, 0, 0));
    // The fraction is dropped, so 1.9 selects emitter 1, not 2.
    numberSlider->setValue(1.9f); // emitter 1
    speedSlider->setValue(10.0f);
    drop->setValue(4);
    frames(4);
    for (const auto& p : particlesOf(1)) {
        // Each frame adds the negated target position times speed times frame time: -1 * 10 / 64 =
        // -0.15625, or -0.625 after four frames.
        EXPECT_NEAR(p.velocity.x, -10.0f * 4.0f / 64.0f, 1e-4f);
        EXPECT_NEAR(p.velocity.z, 1.0f, 1e-4f);
    }
}

TEST_F(DemoControllerTest, ButtonsAimAndSetEveryVelocity) {
    registry->Emit(2, 3);
    numberSlider->setValue(2.0f);
    target->transform().setPosition(Vec3(0, 3, 4));
    // The target's position becomes the velocity unscaled, with length 5. LookPositiion must then
    // bring the length to 1. Both act at once, without a frame.
    ctl->llla();
    for (const auto& p : particlesOf(2)) EXPECT_EQ(p.velocity, Vec3(0, 3, 4));
    ctl->LookPositiion();
    for (const auto& p : particlesOf(2)) EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
}

TEST_F(DemoSteeringTest, CounterSumsTheRegistryAndItsExtraEmitters) {
    makeRegistry(2);
    Object& extraObj = world().createObject("Extra");
    auto& extra = extraObj.addComponent<engine::ParticleEmitter>();
    extra.emissionRate = 0.0f;
    extra.startLifetime = 100.0f;
    auto& text = world().createObject("Label").addComponent<engine::Text>();
    Object& o = world().createObject("Counter");
    auto& counter = o.addComponent<Stravane::particleCounter>();
    counter.counterText = &text;
    // This emitter is not in the registry, so only this list brings its 5 particles into the total
    // of 3 + 4 + 5.
    counter.additionParticleSystem.emplace_back(&extra);
    frame();
    EXPECT_EQ(text.text, "BulletCount  0");
    registry->Emit(0, 3);
    registry->Emit(1, 4);
    extra.emit(5);
    frame();
    EXPECT_EQ(counter.count, 12);
    EXPECT_EQ(text.text, "BulletCount  12");
}

TEST_F(DemoSteeringTest, WithoutARegistryTheDemosSkipTheirCallsAndWarnOnce) {
    Object& o = world().createObject("Emit");
    o.addComponent<Stravane::exampleEmit>().count = 5;
    o.addComponent<Stravane::exampleRotate>();
    frames(10);
    // Two scripts over ten frames share a single warning, so it is limited neither per frame nor
    // per script.
    EXPECT_EQ(log().texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "No ParticleManager"));
}

} // namespace
