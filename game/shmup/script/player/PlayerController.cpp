/*
 * Turns the chosen input scheme into ship velocity and fire presses. Presses are read in onUpdate
 * and handed to the Arsenal on the same object, while movement is read in onFixedUpdate and
 * written to the rigid body. Both are gated by the scene status and by the static inputOn, which
 * every instance shares; PlayerShip switches it through InputOnOff around a respawn. CheckPause
 * runs ahead of the fire handling, so a pause begun in a frame can block that frame's presses.
 */
#include "game/shmup/script/player/PlayerController.h"

#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/gui/mobile/TouchFire.h"
#include "game/shmup/script/gui/mobile/TouchPad.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/player/Arsenal.h"

ENGINE_COMPONENT(shmup::PlayerController);

namespace shmup {

std::string PlayerController::Fire1 = "Fire1";
std::string PlayerController::Fire2 = "Fire2";
bool PlayerController::inputOn = true;

// These values are static and outlive any one component, so the reset has to list the same
// defaults as the definitions above.
ENGINE_PROCESS_RESET([] {
    PlayerController::Fire1 = "Fire1";
    PlayerController::Fire2 = "Fire2";
    PlayerController::inputOn = true;
});

namespace {
// With no scene manager the stage counts as not started: onUpdate does nothing and onFixedUpdate
// holds the ship still.
SceneManager::SceneStatus status() {
    const SceneManager* manager = SceneManager::sceneManager;
    return manager ? manager->currentSceneStatus : SceneManager::SceneStatus::WaitingStart;
}
} // namespace

void PlayerController::describe(engine::Schema<PlayerController>& s) {
    s.field("scrollingParent", &PlayerController::scrollingParent)
        .field("inputType", &PlayerController::inputType)
        .field("pauseWhenNoTouch", &PlayerController::pauseWhenNoTouch)
        .field("speed", &PlayerController::speed)
        .field("avatar", &PlayerController::avatar)
        .field("tilt", &PlayerController::tilt)
        .field("touchPad", &PlayerController::touchPad)
        .field("touchFire", &PlayerController::touchFire)
        .message("InputOnOff", &PlayerController::InputOnOff)
        .message("CalibrateAccelerometer", &PlayerController::CalibrateAccelerometer)
        .message("CheckPause", &PlayerController::CheckPause);
}

void PlayerController::onStart() {
    rb = object().getComponent<engine::RigidBody>();
    arsenal = object().getComponent<Arsenal>();
    pressFire = false;
    pressSecondaryFire = false;
    inputOn = true;
    // Kept so that InputOnOff can level the model again, since the roll in onFixedUpdate
    // overwrites this rotation.
    if (engine::Transform* model = avatar.get()) startQuaternion = model->localRotation();
    if (inputType == InputType::Accelerometer) CalibrateAccelerometer();
    if (TouchPad* stick = touchPad.get())
        if (engine::Object* panel = stick->object().parent()) panel->setActive(inputType == InputType::VirtulaButtons);
}

void PlayerController::CalibrateAccelerometer() {
    const engine::Vec3 reading = engine::Input::acceleration();
    // Without a sensor the reading is zero: keep the neutral calibration.
    if (glm::length(reading) < 1e-5f) {
        calibrationQuaternion = engine::kQuatIdentity;
        return;
    }
    // The inverse maps the pose held at calibration onto (0, 0, -1). If the device reads (0, -0.6,
    // -0.8) at that moment, the same reading later leaves FixAcceleration with x = 0 and y = 0, so
    // holding that pose gives no movement and tilting away from it steers.
    calibrationQuaternion = glm::inverse(engine::fromToRotation(engine::Vec3(0.0f, 0.0f, -1.0f), reading));
}

engine::Vec3 PlayerController::FixAcceleration(engine::Vec3 acceleration) const {
    return engine::rotate(calibrationQuaternion, acceleration);
}

void PlayerController::onUpdate() {
    if (status() == SceneManager::SceneStatus::WaitingStart) return;
    CheckPause();
    // The status is read again because CheckPause may just have changed it. With input off, the
    // presses already stored in the arsenal are not refreshed here, which is why InputOnOff clears
    // them itself.
    if (status() == SceneManager::SceneStatus::Paused || !inputOn) return;
    if (inputType == InputType::VirtulaButtons) {
        const TouchFire* button = touchFire.get();
        pressFire = button && button->CanFire();
    } else {
        pressFire = engine::Input::getButton(Fire1);
        pressSecondaryFire = engine::Input::getButton(Fire2);
    }
    // Secondary fire wins when both buttons are held.
    if (pressSecondaryFire) pressFire = false;
    if (Arsenal* kit = arsenal.get()) {
        // In fireForever mode the arsenal's pressFire is not written from here, so the state of
        // the button has no effect on it.
        if (kit->fireButtonDown != Arsenal::FireButtonDown::fireForever) kit->pressFire = pressFire;
        // The on-screen scheme leaves the secondary press to its own button.
        if (inputType != InputType::VirtulaButtons) kit->pressSecondaryFire = pressSecondaryFire;
    }
}

void PlayerController::CheckPause() {
    SceneManager* manager = SceneManager::sceneManager;
    if (!manager || manager->currentSceneStatus == SceneManager::SceneStatus::sceneEnd) return;
    // Escape works as a toggle: the argument is true while playing and false in any other status
    // that gets this far.
    if (engine::Input::getKeyDown(engine::KeyCode::Escape))
        manager->Pause(manager->currentSceneStatus == SceneManager::SceneStatus::Playing);
    if (pauseWhenNoTouch) {
        const int touches = engine::Input::touchCount();
        if (touches == 0 && manager->currentSceneStatus == SceneManager::SceneStatus::Playing) {
            manager->Pause(true);
            return;
        }
        if (touches > 0 && manager->currentSceneStatus == SceneManager::SceneStatus::Paused) manager->Pause(false);
    }
}

// Fills h with the sideways and v with the forward input. Both start at 0, so a missing camera,
// sensor or stick stops the ship. True means the scheme was handled, even with no input; false is
// left for a value outside the enum and keeps the old velocity.
bool PlayerController::moveInput(float& h, float& v) {
    h = 0.0f;
    v = 0.0f;
    switch (inputType) {
    case InputType::Buttons:
        h = engine::Input::getAxis("Horizontal");
        v = engine::Input::getAxis("Vertical");
        return true;
    case InputType::MouseAndFollowTheTouch: {
        const int width = engine::Screen::width();
        const int height = engine::Screen::height();
        const engine::Camera* camera = engine::Camera::main(object().world());
        // A minimised window or a missing camera gives no direction.
        if (width > 0 && height > 0 && camera) {
            const engine::Vec2 pointer = engine::Input::mousePosition();
            const float px = pointer.x / static_cast<float>(width);
            const float py = pointer.y / static_cast<float>(height);
            const engine::Vec3 s = camera->worldToViewportPoint(transform().position());
            // The dead zone of 0.025 of the screen on each side stops the ship from jittering
            // around the pointer. With px = 0.5, a ship at 0.47 gets h = 1, one at 0.48 gets 0 and
            // one at 0.53 gets -1.
            h = s.x < px - 0.025f ? 1.0f : (s.x > px + 0.025f ? -1.0f : 0.0f);
            v = s.y < py - 0.025f ? 1.0f : (s.y > py + 0.025f ? -1.0f : 0.0f);
            // The response builds up over the first second of clock time: at 0.25 s a direction of
            // 1 becomes 0.25.
            const float ramp = engine::clamp01(clock().time());
            h *= ramp;
            v *= ramp;
        }
        engine::Log::log(engine::str(h, ",", v));
        return true;
    }
    case InputType::Accelerometer: {
        const engine::Vec3 reading = engine::Input::acceleration();
        if (glm::length(reading) < 1e-5f) return true;
        const engine::Vec3 fixed = FixAcceleration(reading);
        h = fixed.x;
        v = fixed.y;
        return true;
    }
    case InputType::VirtulaButtons:
        if (TouchPad* stick = touchPad.get()) {
            const engine::Vec2 direction = stick->GetDirection();
            h = direction.x;
            v = direction.y;
        }
        return true;
    }
    return false;
}

void PlayerController::onFixedUpdate() {
    engine::RigidBody* body = rb.get();
    const SceneManager::SceneStatus now = status();
    // The ship can still be steered at sceneEnd. In the other statuses, or with input off, the
    // code below zeroes the body so that it does not drift on with its last velocity.
    if (inputOn && (now == SceneManager::SceneStatus::Playing || now == SceneManager::SceneStatus::sceneEnd)) {
        float h = 0.0f;
        float v = 0.0f;
        const bool moved = moveInput(h, v);
        // The direction is not normalised: h = 1 and v = 1 together move the ship at about 1.41
        // times speed.
        if (moved && body) body->velocity = speed * (v * transform().forward() + h * transform().right());
        if (engine::Transform* model = avatar.get()) {
            // The avatar rolls with the sideways speed; its yaw stays that of the ship.
            const engine::Vec3 velocity = body ? body->velocity : engine::Vec3(0.0f);
            // Taken in ship space, so the roll follows sideways motion whichever way the ship
            // faces. A local.x of 5 with a tilt of 4 gives a z angle of -20.
            const engine::Vec3 local = transform().inverseTransformDirection(velocity);
            model->setLocalRotation(engine::euler(0.0f, 0.0f, local.x * -tilt));
        }
        return;
    }
    if (body) {
        body->velocity = engine::Vec3(0.0f);
        body->angularVelocity = engine::Vec3(0.0f);
    }
}

// Switching off also drops the held presses, because onUpdate stops refreshing them, and levels
// the avatar, because onFixedUpdate stops rolling it. Switching on only sets the flag; the next
// updates pick up the current input.
void PlayerController::InputOnOff(bool _inputOn) {
    inputOn = _inputOn;
    if (_inputOn) return;
    pressFire = false;
    pressSecondaryFire = false;
    if (Arsenal* kit = arsenal.get()) {
        if (kit->fireButtonDown != Arsenal::FireButtonDown::fireForever) kit->pressFire = false;
        kit->pressSecondaryFire = false;
    }
    if (engine::Transform* model = avatar.get()) model->setLocalRotation(startQuaternion);
}

} // namespace shmup
