/*
 * Runs the demo's camera, muzzle, force and particle scripts inside a test world and checks what
 * they leave in transforms, bodies, sliders and particles. Tests wire a script's public fields by
 * hand, feed the mouse through the shared Input state, advance the world with frame, frames or
 * seconds, and only then read results. Those about particles call makeRegistry first, which fills
 * the registry and emitters that they use afterwards. Input lives outside the test world, so the
 * fixture lets go of it when a test ends.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/Stravane/Example/script/OrbitCamera.h"
#include "game/Stravane/Example/script/exampleMuzzleRotation.h"
#include "game/Stravane/Example/script/exampleParticleAddVector.h"
#include "game/Stravane/Example/script/exampleParticleLookat.h"
#include "game/Stravane/Example/script/exampleRandomForce.h"
#include "tests/game/Stravane/DemoRegistryFixture.h"

namespace {

using engine::Input;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

class DemoCameraTest : public demotest::DemoRegistryTest {
protected:
    // Runs even when an ASSERT ends a test early, so a button pressed there is not still held when
    // the next test starts.
    ~DemoCameraTest() override { Input::state().releaseAll(); }
};

TEST_F(DemoCameraTest, ClampAngleWrapsOnceThenClamps) {
    struct Case {
        float angle, expected;
    };
    // With limits -20 to 80, -370 gains one turn and gives -10, and 370 loses one and gives 10.
    // -30 and 100 need no turn and stop at the nearer limit.
    const Case cases[] = {{-370.0f, -10.0f}, {370.0f, 10.0f}, {-30.0f, -20.0f}, {100.0f, 80.0f}, {45.0f, 45.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Stravane::OrbitCamera::ClampAngle(c.angle, -20.0f, 80.0f), c.expected);
}

TEST_F(DemoCameraTest, OrbitStaysAtItsDistanceAndNeverPitchesBelowTheLimit) {
    Object& target = world().createObject("Player");
    target.transform().setPosition(Vec3(1, 0, 1));
    Object& camObj = world().createObject("Camera");
    camObj.transform().setRotation(engine::euler(-10, 0, 0)); // looking slightly up
    auto& cam = camObj.addComponent<Stravane::OrbitCamera>();
    cam.target = &target.transform();
    frame();
    EXPECT_NEAR(cam.y, -10.0f, 1e-3f); // read as -10, not 350
    // No distance is set on the component, so 4 is the one it starts with, measured from the
    // target and not from the world's origin.
    EXPECT_NEAR(glm::length(camObj.transform().position() - Vec3(1, 0, 1)), 4.0f, 1e-3f);
    // y -= Mouse Y: moving the mouse up lowers the pitch; push it well past the limit.
    Input::state().setMousePosition(Vec2(0, 0));
    // Lets one frame pass with the mouse at the origin, so that the loop below starts from a known
    // position.
    frame();
    for (int i = 0; i < 10; ++i) {
        // The script reacts to mouse movement, so the position has to grow on each pass. A fixed
        // value would move the pitch once at most.
        Input::state().setMousePosition(Vec2(0, 100.0f * static_cast<float>(i + 1)));
        frame();
        EXPECT_GE(cam.y, -20.0f);
    }
    // The check in the loop would also pass if the pitch had stayed at -10. This one shows that it
    // moved and stopped exactly at the limit.
    EXPECT_FLOAT_EQ(cam.y, -20.0f);
}

TEST_F(DemoCameraTest, AWallBehindTheTargetDrawsTheCameraIn) {
    Object& target = world().createObject("Player");
    Object& wall = world().createObject("Wall");
    wall.setLayer(10);
    wall.transform().setPosition(Vec3(0, 0, -2.5f));
    wall.addComponent<engine::BoxCollider>(); // unit box: its front face 2 units behind the target
    Object& camObj = world().createObject("Camera");
    auto& cam = camObj.addComponent<Stravane::OrbitCamera>();
    cam.target = &target.transform();
    // Has to name the wall's layer, 10, or the line-of-sight test has nothing to hit.
    cam.lineOfSightMask = engine::LayerMask::of({10});
    // The wall is centred at z = -2.5 with half a unit of depth to each side, so its near face is
    // at -2. The expected 1.8 keeps the camera 0.2 in front of it.
    EXPECT_NEAR(cam.AdjustLineOfSight(Vec3(0), Vec3(0, 0, -1)), 1.8f, 1e-4f);
    // Gives the camera a full second to settle at the shortened distance before it is measured.
    seconds(1.0);
    EXPECT_NEAR(cam.currentDistance, 1.8f, 1e-3f);
    EXPECT_NEAR(camObj.transform().position().z, -1.8f, 1e-3f);
    // A zero frame time changes nothing and makes no NaN.
    frame(0.0);
    EXPECT_FALSE(std::isnan(camObj.transform().position().z));
}

TEST_F(DemoCameraTest, MuzzleTurnsAtTheSliderRateOrLooksAtItsTarget) {
    Object& muzzle = world().createObject("Muzzle");
    Object& target = world().createObject("Target");
    target.transform().setPosition(Vec3(-5, 0, 0));
    auto& slider = world().createObject("Slider").addComponent<engine::Slider>();
    slider.setMaxValue(1000.0f);
    slider.setValue(640.0f); // 10 degrees per frame
    auto& toggle = world().createObject("Toggle").addComponent<engine::Toggle>();
    Object& o = world().createObject("Rotator");
    auto& r = o.addComponent<Stravane::exampleMuzzleRotation>();
    r.rotate = &slider;
    r.lookat = &toggle;
    r.muzzule = &muzzle.transform();
    r.target = &target.transform();
    // Nine frames of 10 degrees make a quarter turn, which takes forward from +z to +x.
    frames(9);
    EXPECT_NEAR(muzzle.transform().forward().x, 1.0f, 1e-4f);
    toggle.setIsOn(true);
    frame();
    // The target lies on the -x side, opposite to where the muzzle now points. One frame at the
    // slider's rate would turn it only 10 degrees, so the toggle must have replaced the turning.
    EXPECT_NEAR(muzzle.transform().forward().x, -1.0f, 1e-4f);
}

TEST_F(DemoCameraTest, RandomForceGivesMinusTenOrZeroPerAxis) {
    // A fixed seed makes the 60 draws below repeatable, so the checks that both values occur
    // cannot fail by chance.
    engine::Random::global().seed(11);
    bool sawMinus = false, sawZero = false;
    for (int i = 0; i < 20; ++i) {
        Object& o = world().createObject("Box");
        auto& body = o.addComponent<engine::RigidBody>();
        o.setActive(false);
        o.addComponent<Stravane::exampleRandomForce>().rb = &body;
        // The velocity is read below without a frame in between, so the force has to be applied
        // during activation. That is why rb is assigned while the object is still inactive.
        o.setActive(true);
        for (int k = 0; k < 3; ++k) {
            const float c = body.velocity[k];
            EXPECT_TRUE(c == -10.0f || c == 0.0f) << c;
            sawMinus |= c == -10.0f;
            sawZero |= c == 0.0f;
        }
    }
    EXPECT_TRUE(sawMinus);
    EXPECT_TRUE(sawZero);
}

TEST_F(DemoCameraTest, LookatSendsItsOwnParticlesAtThePlayer) {
    makeRegistry(1);
    Object& player = world().createObject("Player");
    player.setTag("Player");
    player.transform().setPosition(Vec3(0, 0, 50));
    Object& o = world().createObject("Stream");
    auto& e = o.addComponent<engine::ParticleEmitter>();
    e.emissionRate = 0.0f;
    e.startLifetime = 100.0f;
    e.capacity = 32;
    auto& look = o.addComponent<Stravane::exampleParticleLookat>();
    frame();
    // Nothing here assigns target: the script has to find the player on its own.
    EXPECT_EQ(look.target.get(), &player.transform());
    // The script's buffer has one place for each particle the emitter can hold, so capacity is set
    // before the script is added.
    EXPECT_EQ(look.particles.size(), 32u);
    e.emit(4);
    frame();
    for (const auto& p : e.particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
        // The player is 50 units away along +z, so the directions are nearly parallel to that
        // axis. The bound leaves room for small differences in where particles start.
        EXPECT_GT(glm::dot(p.velocity, Vec3(0, 0, 1)), 0.9f);
    }
}

TEST_F(DemoCameraTest, MiddleButtonPushesEveryEmitterAndDrainsTheSlider) {
    makeRegistry(2);
    registry->Emit(0, 2);
    registry->Emit(1, 2);
    auto& slider = world().createObject("Slider").addComponent<engine::Slider>();
    slider.setMaxValue(50.0f);
    slider.setValue(50.0f);
    Object& o = world().createObject("Pusher");
    o.addComponent<Stravane::exampleParticleAddVector>().slider = &slider;
    Input::state().setMouseButton(2, true);
    frame();
    EXPECT_EQ(slider.value(), 49.0f);
    // The frame is 1/64 second, so the push matches the slider's value before it was drained:
    // 50/64 is about 0.781, while 49/64 would be 0.766.
    for (int i = 0; i < 2; ++i)
        for (const auto& p : particlesOf(i)) EXPECT_NEAR(p.velocity.z, 50.0f / 64.0f, 1e-4f);
    Input::state().setMouseButton(2, false);
    frames(3);
    EXPECT_EQ(slider.value(), 50.0f); // refills up to its maximum
}

// An emitter added after set-up has no registry buffer to steer in: its error is written at
// the first push, not at every frame, and the other emitters are pushed all the same.
TEST_F(DemoCameraTest, PushOverAnAddedEmitterReportsItOnce) {
    makeRegistry(2);
    Object& added = world().createObject("Added");
    auto& extra = added.addComponent<engine::ParticleEmitter>();
    extra.emissionRate = 0.0f;
    registry->AddParticle(&extra, 1.0f);
    registry->Emit(0, 1);
    auto& slider = world().createObject("Slider").addComponent<engine::Slider>();
    slider.setMaxValue(50.0f);
    slider.setValue(50.0f);
    world().createObject("Pusher").addComponent<Stravane::exampleParticleAddVector>().slider = &slider;
    Input::state().setMouseButton(2, true);
    frames(5);
    Input::state().setMouseButton(2, false);
    // Counts every error in the log, so it also shows that the script raised no other error in the
    // five frames.
    EXPECT_EQ(log().texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_TRUE(log().contains(engine::LogLevel::Error, "no buffer"));
    // One push adds at most 50/64, about 0.78. Five pushes with the slider falling from 50 to 46
    // add up to 240/64 = 3.75, so passing 3 takes more than three of them.
    EXPECT_GT(particlesOf(0)[0].velocity.z, 3.0f) << "pushed in each of the five frames";
}

} // namespace
