/*
 * Runs the cycle of hit, respawn glide and protection for the ship. RestartMe and a survived HitMe
 * both move the ship to respawnPoint with input and colliders off and raise respawnAnimationOn;
 * Respawn, called from onUpdate, then glides it to startPoint while the stage is playing. On
 * arrival control returns, and a delayed InvulnerabilityOff ends the protection. The shared
 * TimerManager is held paused during the glide, and the last life leads to a delayed GameOver
 * instead.
 */
#include "game/shmup/script/player/PlayerShip.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/misc/TimerManager.h"
#include "game/shmup/script/player/Arsenal.h"
#include "game/shmup/script/player/PlayerController.h"

ENGINE_COMPONENT(shmup::PlayerShip);

namespace shmup {

namespace {
bool playing() {
    const SceneManager* manager = SceneManager::sceneManager;
    return manager && manager->currentSceneStatus == SceneManager::SceneStatus::Playing;
}

void setCollider(const engine::Ref<engine::Collider>& collider, bool on) {
    if (engine::Collider* c = collider.get()) c->setEnabled(on);
}
} // namespace

// invoke finds its target by these message names, so "InvulnerabilityOff" and "GameOver" must
// match the strings used in Respawn and HitMe.
void PlayerShip::describe(engine::Schema<PlayerShip>& s) {
    s.field("startLives", &PlayerShip::startLives)
        .field("currentLives", &PlayerShip::currentLives)
        .field("livesUI", &PlayerShip::livesUI)
        .field("invulnerabilityDuration", &PlayerShip::invulnerabilityDuration)
        .field("invulnerable", &PlayerShip::invulnerable)
        .field("avatarCollider", &PlayerShip::avatarCollider)
        .field("boundCollider", &PlayerShip::boundCollider)
        .field("respawnSpeed", &PlayerShip::respawnSpeed)
        .field("respawnPoint", &PlayerShip::respawnPoint)
        .field("respawnAnimationOn", &PlayerShip::respawnAnimationOn)
        .field("startPoint", &PlayerShip::startPoint)
        .field("explosionFx", &PlayerShip::explosionFx)
        .message("HitMe", &PlayerShip::HitMe)
        .message("RestartMe", &PlayerShip::RestartMe)
        .message("InvulnerabilityOff", &PlayerShip::InvulnerabilityOff)
        .message("GameOver", &PlayerShip::GameOver)
        .message("GainLives", &PlayerShip::GainLives)
        .message("UpdateUI", &PlayerShip::UpdateUI);
}

void PlayerShip::setColor(engine::Color color) {
    if (engine::Renderer* renderer = avatarRenderer.get()) renderer->material().setColor(color);
}

void PlayerShip::onStart() {
    myTransform = &transform();
    playerController = object().getComponent<PlayerController>();
    arsenal = object().getComponent<Arsenal>();
    if (engine::Collider* collider = avatarCollider.get()) avatarRenderer = collider->object().getComponent<engine::Renderer>();
    if (engine::Renderer* renderer = avatarRenderer.get()) {
        // Must be read before RestartMe below tints the material, or the faded colour would be
        // stored as the original. An alpha of 0.8 gives a protected alpha of 0.4.
        avatarOriginalColor = renderer->material().color();
        invulnerableColor = avatarOriginalColor;
        invulnerableColor.a *= 0.5f;
    }
    RestartMe();
}

void PlayerShip::onUpdate() { Respawn(); }

void PlayerShip::RestartMe() {
    // A game over or an end of protection still pending from the abandoned run must not reach the new one.
    cancelInvoke();
    if (PlayerController* controller = playerController.get()) controller->InputOnOff(false);
    currentLives = startLives;
    if (Arsenal* kit = arsenal.get()) kit->currentMainEmitterLevel = 0;
    UpdateUI();
    if (engine::Transform* point = respawnPoint.get()) transform().setPosition(point->position());
    invulnerable = true;
    setColor(invulnerableColor);
    setCollider(avatarCollider, false);
    setCollider(boundCollider, false);
    respawnAnimationOn = true;
}

void PlayerShip::HitMe() {
    // The flag is raised further down in the same call, so several hits in one frame cost a single
    // life.
    if (!playing() || invulnerable) return;
    engine::Log::log("player lose a live");
    currentLives -= 1;
    UpdateUI();
    invulnerable = true;
    if (Arsenal* kit = arsenal.get()) kit->ResetChargeBar();
    if (PlayerController* controller = playerController.get()) controller->InputOnOff(false);
    // A hit also costs the main-fire upgrades, as the level drops back to 0.
    if (Arsenal* kit = arsenal.get()) kit->currentMainEmitterLevel = 0;
    if (TimerManager* timer = TimerManager::timerManager) timer->pauseTime = true;
    engine::Transform* point = respawnPoint.get();
    if (engine::Object* effect = explosionFx.get()) {
        // Spawned before the ship is moved, so the blast appears where the hit happened and not at
        // the respawn point.
        engine::Object& blast = object().world().instantiate(*effect, transform().position(), engine::kQuatIdentity);
        if (point) blast.setParent(&point->object(), true);
    }
    if (point) transform().setPosition(point->position());
    // On the last life the glide is not started: the ship waits at the respawn point, still
    // invulnerable and without input, until GameOver runs half a second later.
    if (currentLives <= 0) {
        invoke("GameOver", 0.5f);
        return;
    }
    setColor(invulnerableColor);
    setCollider(avatarCollider, false);
    setCollider(boundCollider, false);
    respawnAnimationOn = true;
}

void PlayerShip::Respawn() {
    if (!playing() || !respawnAnimationOn) return;
    // startPoint has to be set, because arriving there is what hands control back to the player.
    // Its position is read each frame, so a moving goal is followed.
    const engine::Transform* goal = startPoint.get();
    if (!goal) return;
    // A glide speed of 0 or less would never arrive: the ship is put on the point at once.
    const engine::Vec3 next = respawnSpeed > 0.0f
                                  ? engine::moveTowards(transform().position(), goal->position(), respawnSpeed * clock().deltaTime())
                                  : goal->position();
    transform().setPosition(next);
    TimerManager* timer = TimerManager::timerManager;
    // Written on each frame of the glide, which also covers a restart, since RestartMe does not
    // pause the timer itself.
    if (timer) timer->pauseTime = true;
    if (glm::distance(transform().position(), goal->position()) >= 0.01f) return;
    respawnAnimationOn = false;
    // Only the bound collider returns on arrival; the avatar collider stays off until
    // InvulnerabilityOff. With the default duration of 2 the player can steer for two seconds
    // before being hit again.
    setCollider(boundCollider, true);
    if (PlayerController* controller = playerController.get()) controller->InputOnOff(true);
    invoke("InvulnerabilityOff", invulnerabilityDuration);
    // A timer hidden since the start stays paused.
    if (timer && !timer->hiddenSinceStart()) timer->pauseTime = false;
}

void PlayerShip::InvulnerabilityOff() {
    invulnerable = false;
    setCollider(avatarCollider, true);
    setColor(avatarOriginalColor);
}

void PlayerShip::GameOver() {
    if (SceneManager* manager = SceneManager::sceneManager) manager->GameOver();
}

// There is no upper limit, so the count may exceed startLives.
void PlayerShip::GainLives(int lives) {
    currentLives += lives;
    UpdateUI();
}

void PlayerShip::UpdateUI() {
    if (engine::Text* label = livesUI.get()) label->text = engine::formatN0(currentLives);
}

} // namespace shmup
