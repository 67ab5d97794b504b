// The player's side of a stage: lives, hits, the respawn glide and invulnerability; the
// controller's pause requests and movement; the on-screen stick and fire button.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/PointerEvent.h"
#include "game/shmup/script/gui/mobile/TouchFire.h"
#include "game/shmup/script/gui/mobile/TouchPad.h"
#include "game/shmup/script/player/PlayerController.h"
#include "game/shmup/script/player/PlayerShip.h"
#include "tests/game/shmup/Stage1Scene.h"

namespace {

using engine::Vec3;
using stage1::Status;
using InputType = shmup::PlayerController::InputType;

// A stage with a complete player in it: ship, avatar, colliders, on-screen controls and the points
// for respawning. BuildShip wires them together, and the helpers bring the ship to the state that
// a test starts from.
class Stage1PlayerTest : public stage1::Stage1Scene {
protected:
    // Runs no frame itself, so a test can still change settings such as startLives before the
    // components start. It may be called repeatedly in one test, and the member pointers then
    // refer to the newest scene.
    void BuildShip(Status initial = Status::Playing, InputType input = InputType::Buttons, bool timer = true) {
        // Ninety seconds keep the countdown from running out during the tests, which would cost a
        // life or end the stage.
        BuildStage(initial, timer, 90.0f);
        respawn_ = &At("Respawn", {0.0f, 0.0f, -5.0f});
        start_ = &At("StartPoint", {0.0f, 0.0f, 0.0f});
        engine::Object& lives = At("Lives", {});
        livesText_ = &lives.addComponent<engine::Text>();

        // The stick and the fire button share one parent, so that the controller can show or hide
        // both through it.
        engine::Object& panel = At("ControlPanel", {});
        engine::Object& padObj = At("Pad", {}, &panel);
        pad_ = &padObj.addComponent<TouchPad>();
        engine::Object& fireObj = At("FireButton", {}, &panel);
        fire_ = &fireObj.addComponent<TouchFire>();

        shipObj_ = &At("Ship", {0.0f, 0.0f, 0.0f});
        shipObj_->setTag("PlayerShip");
        body_ = &shipObj_->addComponent<engine::RigidBody>();
        body_->useGravity = false;
        engine::Object& avatar = At("Avatar", {0.0f, 0.0f, -5.0f}, shipObj_);
        avatar.setTag("Player");
        auto& hitVolume = avatar.addComponent<engine::SphereCollider>();
        hitVolume.isTrigger = true;
        renderer_ = &avatar.addComponent<engine::MeshRenderer>();
        renderer_->material().setColor(engine::Color(1.0f, 0.5f, 0.25f, 1.0f));
        engine::Object& bound = At("Bound", {}, shipObj_);
        auto& boundVolume = bound.addComponent<engine::BoxCollider>();

        controller_ = &shipObj_->addComponent<shmup::PlayerController>();
        controller_->inputType = input;
        controller_->speed = 8.0f;
        controller_->avatar = &avatar.transform();
        controller_->touchPad = pad_;
        controller_->touchFire = fire_;
        ship_ = &shipObj_->addComponent<shmup::PlayerShip>();
        ship_->startLives = 3;
        ship_->livesUI = livesText_;
        ship_->invulnerabilityDuration = 2.0f;
        ship_->avatarCollider = &hitVolume;
        ship_->boundCollider = &boundVolume;
        ship_->respawnSpeed = 5.0f;
        ship_->respawnPoint = &respawn_->transform();
        ship_->startPoint = &start_->transform();
        // Stage, countdown and ship need each other, so the links are closed last, when the ship
        // exists. Without them the stage could not reset the ship, nor the countdown take a life.
        stage_->playerTransform = &shipObj_->transform();
        stage_->playerShip = ship_;
        countdown_->playerShip = ship_;
    }

    // Frames until the glide has ended (at most 10 s).
    void GlideIn() {
        for (int i = 0; i < 640 && ship_->respawnAnimationOn; ++i) frame();
        // A failed ASSERT in a helper leaves the helper alone and the calling test goes on, so
        // later failures may just follow from this one.
        ASSERT_FALSE(ship_->respawnAnimationOn);
    }

    // Protection runs from the end of the glide, not from the hit. Hence the order: glide first,
    // then 2.1 s to outlast the 2 s set in BuildShip.
    void Vulnerable() {
        GlideIn();
        seconds(2.1);
        ASSERT_FALSE(ship_->invulnerable);
    }

    // One frame with the key down and one with it up, so that the next call counts as a new press
    // and not as a key still held.
    void PressKey(engine::KeyCode key) {
        engine::Input::state().setKey(key, true);
        frame();
        engine::Input::state().setKey(key, false);
        frame();
    }

    // The world owns these objects; the pointers are null until BuildShip has run.
    engine::Object* respawn_ = nullptr;
    engine::Object* start_ = nullptr;
    engine::Object* shipObj_ = nullptr;
    engine::Text* livesText_ = nullptr;
    engine::RigidBody* body_ = nullptr;
    engine::MeshRenderer* renderer_ = nullptr;
    TouchPad* pad_ = nullptr;
    TouchFire* fire_ = nullptr;
    shmup::PlayerController* controller_ = nullptr;
    shmup::PlayerShip* ship_ = nullptr;
};

TEST_F(Stage1PlayerTest, StartsAtTheRespawnPointWithInputOffAndGlidesIn) {
    BuildShip(Status::WaitingStart);
    frame();
    EXPECT_EQ(ship_->currentLives, 3);
    EXPECT_EQ(livesText_->text, "3");
    EXPECT_TRUE(ship_->invulnerable);
    EXPECT_FALSE(shmup::PlayerController::inputOn);
    EXPECT_FALSE(ship_->avatarCollider->enabled());
    EXPECT_FALSE(ship_->boundCollider->enabled());
    // Half transparency marks the protected ship. Alpha returns to 1 when the protection ends.
    EXPECT_FLOAT_EQ(renderer_->material().color().a, 0.5f);
    // No glide before play begins.
    frames(30);
    EXPECT_EQ(shipObj_->transform().position(), respawn_->transform().position());
    Stage().StartScene();
    GlideIn();
    EXPECT_LT(glm::distance(shipObj_->transform().position(), start_->transform().position()), 0.01f);
    EXPECT_TRUE(shmup::PlayerController::inputOn);
    // The colliders return at different times: the bound collider is on once the glide ends, and
    // the avatar's is expected on after the protection has run out.
    EXPECT_TRUE(ship_->boundCollider->enabled());
    EXPECT_TRUE(ship_->invulnerable);
    seconds(2.1);
    EXPECT_FALSE(ship_->invulnerable);
    EXPECT_TRUE(ship_->avatarCollider->enabled());
    EXPECT_FLOAT_EQ(renderer_->material().color().a, 1.0f);
}

TEST_F(Stage1PlayerTest, GlideKeepsTheCountdownPaused) {
    BuildShip();
    frame();
    frames(10);
    // The glide holds the countdown from its start to its end, so a player loses no time while the
    // controls are off.
    EXPECT_TRUE(Countdown().pauseTime);
    GlideIn();
    EXPECT_FALSE(Countdown().pauseTime);
}

TEST_F(Stage1PlayerTest, HitsAreIgnoredWhileInvulnerableOrNotPlaying) {
    BuildShip();
    frame();
    ship_->HitMe();
    EXPECT_EQ(ship_->currentLives, 3);
    Vulnerable();
    for (Status status : {Status::WaitingStart, Status::Paused, Status::sceneEnd}) {
        // The ship is vulnerable by now, so the status alone has to block these hits.
        SetStatus(status);
        ship_->HitMe();
        EXPECT_EQ(ship_->currentLives, 3);
    }
    // The log is checked as well: an ignored hit must leave no trace, not merely give the life
    // back.
    EXPECT_FALSE(log().contains(engine::LogLevel::Log, "player lose a live"));
}

TEST_F(Stage1PlayerTest, HitCostsALifeAndRespawns) {
    BuildShip();
    frame();
    Vulnerable();
    ship_->HitMe();
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "player lose a live"));
    EXPECT_EQ(ship_->currentLives, 2);
    EXPECT_EQ(livesText_->text, "2");
    // The jump back to the respawn point happens inside HitMe, before any frame.
    EXPECT_EQ(shipObj_->transform().position(), respawn_->transform().position());
    EXPECT_FALSE(shmup::PlayerController::inputOn);
    EXPECT_TRUE(Countdown().pauseTime);
    EXPECT_TRUE(ship_->respawnAnimationOn);
    // A second hit during the glide costs nothing, so several bullets striking together take one
    // life.
    ship_->HitMe();
    EXPECT_EQ(ship_->currentLives, 2);
    GlideIn();
    EXPECT_TRUE(shmup::PlayerController::inputOn);
    // 1.9 s and then 0.2 s more bracket the 2 s of protection: still on at 1.9, off at 2.1.
    seconds(1.9);
    EXPECT_TRUE(ship_->invulnerable);
    seconds(0.2);
    EXPECT_FALSE(ship_->invulnerable);
    ship_->HitMe();
    EXPECT_EQ(ship_->currentLives, 1);
}

TEST_F(Stage1PlayerTest, LastLifeEndsTheStageHalfASecondLater) {
    BuildShip();
    // Has to precede the first frame, in which the ship fills currentLives from it.
    ship_->startLives = 1;
    frame();
    Vulnerable();
    ship_->HitMe();
    EXPECT_EQ(livesText_->text, "0");
    EXPECT_FALSE(ship_->respawnAnimationOn);
    const float left = Countdown().timeLeft;
    // 0.4 s is short of the half-second delay, and with the next 0.15 s the total of 0.55 s is
    // past it. The countdown stands still meanwhile, so time-up cannot interfere with the ending.
    seconds(0.4);
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
    EXPECT_EQ(Countdown().timeLeft, left);
    seconds(0.15);
    EXPECT_EQ(Stage().currentSceneStatus, Status::sceneEnd);
    EXPECT_TRUE(Screen("GameOver").activeSelf());
}

TEST_F(Stage1PlayerTest, RestartCancelsAPendingGameOverAndProtectionEnd) {
    BuildShip();
    ship_->startLives = 1;
    frame();
    Vulnerable();
    ship_->HitMe();
    // Called while the delayed game over is still pending. The second that follows would be long
    // enough for it to fire into the new run.
    Stage().Restart();
    EXPECT_EQ(ship_->currentLives, 1);
    EXPECT_TRUE(ship_->invulnerable);
    seconds(1.0);
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
    EXPECT_FALSE(Screen("GameOver").activeSelf());
}

TEST_F(Stage1PlayerTest, RespawnDuringBossFightLeavesHiddenCountdownPaused) {
    BuildShip();
    frame();
    Vulnerable();
    Countdown().HideTimer();
    ship_->HitMe();
    GlideIn();
    // The end of a glide normally releases the countdown. One hidden by HideTimer is the exception
    // and has to stay stopped.
    EXPECT_TRUE(Countdown().pauseTime);
}

TEST_F(Stage1PlayerTest, ZeroGlideSpeedArrivesAtOnce) {
    BuildShip();
    // Zero means arriving at once, not standing still for good. Otherwise the controls would stay
    // off for ever.
    ship_->respawnSpeed = 0.0f;
    frame();
    frame();
    EXPECT_FALSE(ship_->respawnAnimationOn);
    EXPECT_TRUE(shmup::PlayerController::inputOn);
}

TEST_F(Stage1PlayerTest, EscapePausesAndResumesButNotAfterTheEnd) {
    BuildShip();
    frame();
    PressKey(engine::KeyCode::Escape);
    EXPECT_EQ(Stage().currentSceneStatus, Status::Paused);
    // The second press comes while the time scale is 0, so the controller has to read its keys in
    // stopped time too, or a pause could not be left.
    PressKey(engine::KeyCode::Escape);
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
    Stage().Win();
    PressKey(engine::KeyCode::Escape);
    EXPECT_EQ(Stage().currentSceneStatus, Status::sceneEnd);
}

TEST_F(Stage1PlayerTest, NoTouchPausesAndATouchResumes) {
    BuildShip();
    controller_->pauseWhenNoTouch = true;
    frame();
    frame();
    EXPECT_EQ(Stage().currentSceneStatus, Status::Paused);
    // A new touch ends the pause within one frame, again while time is stopped.
    engine::Input::state().beginTouch(1, {10.0f, 10.0f});
    frame();
    EXPECT_EQ(Stage().currentSceneStatus, Status::Playing);
}

TEST_F(Stage1PlayerTest, ControlPanelShownOnlyForOnScreenControls) {
    for (InputType input : {InputType::Buttons, InputType::MouseAndFollowTheTouch, InputType::Accelerometer,
                            InputType::VirtulaButtons}) {
        BuildShip(Status::Playing, input);
        frame();
        // The panel is looked up through the stick's parent, because the schemes switch the whole
        // panel and not the single controls.
        EXPECT_EQ(pad_->object().parent()->activeSelf(), input == InputType::VirtulaButtons);
    }
}

TEST_F(Stage1PlayerTest, ButtonsMoveTheShipOnlyWithInputOn) {
    BuildShip();
    frame();
    engine::Input::state().setKey(engine::KeyCode::D, true);
    frames(4);
    // The key is already held, but the glide has the input off, so the body gets no velocity at
    // all.
    EXPECT_EQ(body_->velocity, Vec3(0.0f));
    GlideIn();
    frames(4);
    EXPECT_NEAR(body_->velocity.x, 8.0f, 1e-4f);
    EXPECT_NEAR(body_->velocity.z, 0.0f, 1e-4f);
    controller_->InputOnOff(false);
    frames(4);
    // Switching the input off must clear the velocity left from the last move. Without gravity or
    // another force the ship would otherwise drift on.
    EXPECT_EQ(body_->velocity, Vec3(0.0f));
    EXPECT_EQ(body_->angularVelocity, Vec3(0.0f));
    // The input state is reached through a static call and not through the scene, so the key is
    // released here rather than left held.
    engine::Input::state().setKey(engine::KeyCode::D, false);
}

TEST_F(Stage1PlayerTest, AccelerometerWithoutReadingKeepsTheShipStill) {
    BuildShip(Status::Playing, InputType::Accelerometer);
    frame();
    GlideIn();
    frames(4);
    // With no reading there is no neutral pose to measure, so the calibration stays at identity,
    // and the velocity is exactly zero.
    EXPECT_EQ(controller_->calibrationQuaternion, engine::kQuatIdentity);
    EXPECT_EQ(body_->velocity, Vec3(0.0f));
}

TEST_F(Stage1PlayerTest, CalibrationMakesTheNeutralPoseZero) {
    BuildShip(Status::Playing, InputType::Accelerometer);
    // Set before the first frame, because the neutral pose is taken from the reading present when
    // the controller starts. The same reading must then come out with no tilt in x or y.
    engine::Input::state().setAcceleration({0.3f, 0.2f, -0.9f});
    frame();
    const Vec3 fixed = controller_->FixAcceleration(engine::Input::acceleration());
    EXPECT_NEAR(fixed.x, 0.0f, 1e-4f);
    EXPECT_NEAR(fixed.y, 0.0f, 1e-4f);
}

TEST_F(Stage1PlayerTest, StickFollowsItsOwnPointerOnly) {
    BuildShip(Status::Playing, InputType::VirtulaButtons);
    frame();
    pad_->smoothing = 0.1f;
    pad_->onPointerDown({1, {100.0f, 100.0f}});
    // The second finger must not take over the stick: pointer 1 keeps it, and the drag by pointer
    // 2 that follows leaves the direction at zero.
    pad_->onPointerDown({2, {300.0f, 300.0f}});
    EXPECT_EQ(pad_->pointerID, 1);
    pad_->onPointerDrag({2, {300.0f, 200.0f}});
    EXPECT_EQ(pad_->direction, engine::Vec2(0.0f));
    pad_->onPointerDrag({1, {150.0f, 100.0f}});
    // The drag of 50 pixels to the right comes out as a direction of length 1, so the distance
    // does not set the speed.
    EXPECT_EQ(pad_->direction, engine::Vec2(1.0f, 0.0f));
    // Each GetDirection call moves the smoothed value by at most 0.1 towards the target. Nine
    // calls reach about 0.9 and the tenth reaches 1; the value changes with the calls, not with
    // the frames.
    for (int i = 0; i < 9; ++i) pad_->GetDirection();
    EXPECT_LT(pad_->smoothDirection.x, 1.0f);
    EXPECT_NEAR(pad_->GetDirection().x, 1.0f, 1e-5f);
    pad_->onPointerUp({2, {}});
    EXPECT_TRUE(pad_->touched);
    pad_->onPointerUp({1, {}});
    EXPECT_FALSE(pad_->touched);
    // The release sets the target to zero, but the smoothed value falls by the same step of 0.1,
    // so the first call still gives 0.9.
    EXPECT_NEAR(pad_->GetDirection().x, 0.9f, 1e-5f);
    pad_->onPointerDrag({1, {100.0f, 100.0f}});
    EXPECT_EQ(pad_->direction, engine::Vec2(0.0f));
}

TEST_F(Stage1PlayerTest, FireButtonHeldByItsPointer) {
    BuildShip(Status::Playing, InputType::VirtulaButtons);
    frame();
    fire_->onPointerDown({4, {}});
    EXPECT_TRUE(fire_->CanFire());
    // A second finger pressed and lifted on the button changes nothing. The button belongs to
    // pointer 4 until that one is lifted.
    fire_->onPointerDown({5, {}});
    fire_->onPointerUp({5, {}});
    EXPECT_TRUE(fire_->CanFire());
    // The button itself answers at once, while the controller's flag is checked after the glide,
    // when the input is on.
    GlideIn();
    frame();
    EXPECT_TRUE(controller_->pressFire);
    fire_->onPointerUp({4, {}});
    EXPECT_FALSE(fire_->CanFire());
    frame();
    EXPECT_FALSE(controller_->pressFire);
}

TEST_F(Stage1PlayerTest, SecondaryFireTakesPrecedence) {
    BuildShip();
    frame();
    GlideIn();
    engine::Input::state().setKey(engine::KeyCode::LeftCtrl, true);
    frame();
    EXPECT_TRUE(controller_->pressFire);
    controller_->pressSecondaryFire = true;
    controller_->inputType = InputType::VirtulaButtons;
    frame();
    EXPECT_FALSE(controller_->pressFire);
    engine::Input::state().setKey(engine::KeyCode::LeftCtrl, false);
}

TEST_F(Stage1PlayerTest, MouseSchemeHeadsForThePointer) {
    BuildShip(Status::Playing, InputType::MouseAndFollowTheTouch);
    engine::Object& cam = At("Camera", {0.0f, 0.0f, -10.0f});
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>().orthographic = true;
    frame();
    GlideIn();
    seconds(1.0);
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    struct Case {
        engine::Vec2 pointer;
        Vec3 velocity;
    };
    const float s = 8.0f;
    // One hundredth of the width off the centre is too little to move the ship. At the corner each
    // axis gets the full speed of 8 on its own, so the diagonal is not scaled back. Height on the
    // screen becomes z in the world.
    const Case cases[] = {{{w * 0.51f, h * 0.5f}, Vec3(0.0f)},
                          {{w, h * 0.5f}, Vec3(s, 0.0f, 0.0f)},
                          {{0.0f, h * 0.5f}, Vec3(-s, 0.0f, 0.0f)},
                          {{w, h}, Vec3(s, 0.0f, s)}};
    for (const Case& c : cases) {
        // The steering depends on where the ship is relative to the pointer, so each case starts
        // again from the centre and at rest.
        shipObj_->transform().setPosition({});
        body_->velocity = Vec3(0.0f);
        engine::Input::state().setMousePosition(c.pointer);
        frame();
        EXPECT_NEAR(body_->velocity.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(body_->velocity.z, c.velocity.z, 1e-3f);
    }
    EXPECT_TRUE(log().contains(engine::LogLevel::Log, "1,1"));
}

TEST_F(Stage1PlayerTest, GainLivesRefreshesTheLabel) {
    BuildShip();
    frame();
    ship_->GainLives(1000);
    // 3 + 1000 lives: the label is rewritten within the call and uses digit groups, as the score
    // does.
    EXPECT_EQ(livesText_->text, "1,003");
}

} // namespace
