/*
 * Carries an enemy through hits, death and revival. TakeDamage gives the feedback, lowers hp and
 * calls DestroyMe once the points run out; DestroyMe pays the rewards and then deactivates or
 * destroys the object; RestoreMe brings a deactivated enemy back from the values onStart saved.
 * The dying flag ties these together by blocking further damage until a restore. FlashColor and
 * PulseColor write the same emission colour, so the later write in a frame is the one that shows.
 */
#include "game/shmup/script/enemies/Enemy.h"

#include <cmath>

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/render/Shader.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/enemies/enemyWaypoint/EnemyEmitter.h"
#include "game/shmup/script/misc/PermamentElementOnMap.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/misc/TimerManager.h"
#include "game/shmup/script/player/PlayerShip.h"

ENGINE_COMPONENT(shmup::Enemy);

namespace shmup {

void Enemy::describe(engine::Schema<Enemy>& s) {
    s.field("vulnerable", &Enemy::vulnerable)
        .field("destroyable", &Enemy::destroyable)
        .field("hp", &Enemy::hp)
        .field("damageColor", &Enemy::damageColor)
        .field("score", &Enemy::score)
        .field("timeBonus", &Enemy::timeBonus)
        .field("avatarColliderObj", &Enemy::avatarColliderObj)
        .field("avatarRenderer", &Enemy::avatarRenderer)
        .field("explosionObj", &Enemy::explosionObj)
        .field("enemyType", &Enemy::enemyType)
        .field("myEnemyEmitter", &Enemy::myEnemyEmitter)
        .field("deactivateMeWhenDestroyed", &Enemy::deactivateMeWhenDestroyed)
        .field("myAudioClip", &Enemy::myAudioClip)
        .field("getHitAudioFx", &Enemy::getHitAudioFx)
        .field("maxPulses", &Enemy::maxPulses)
        .message("TakeDamage", &Enemy::TakeDamage)
        .message("DestroyMe", &Enemy::DestroyMe)
        .message("RestoreMe", &Enemy::RestoreMe)
        .message("PlayGetHit", &Enemy::PlayGetHit);
}

void Enemy::setEmission(engine::Color color) {
    if (engine::Renderer* renderer = avatarRenderer.get()) renderer->material().setColor(kEmissionColor, color);
}

void Enemy::onStart() {
    myAudioSource = object().getComponent<engine::AudioSource>();
    if (engine::Renderer* renderer = avatarRenderer.get()) {
        engine::Material& own = renderer->material();
        // Read before the shader is changed below, because this is the colour that the flash, the
        // pulse and RestoreMe return to.
        avatarOriginalColor = own.getColor(kEmissionColor);
        if (const engine::Shader* standard = engine::Shader::find("Standard")) own.setShader(standard);
    }
    // A permanent map element must survive its death as an inactive object, or RestoreMe would
    // have nothing to bring back.
    if (object().getComponent<PermamentElementOnMap>()) deactivateMeWhenDestroyed = true;
    dying = false;
    startHp = hp;
}

// The other collider supplies only the tag; the hit itself goes to the PlayerShip found on the
// manager's playerTransform.
void Enemy::onTriggerEnter(engine::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    SceneManager* manager = SceneManager::sceneManager;
    engine::Transform* player = manager ? manager->playerTransform.get() : nullptr;
    if (!player) return;
    if (PlayerShip* ship = player->object().getComponent<PlayerShip>()) ship->HitMe();
}

void Enemy::TakeDamage(float damage) {
    // Once dying is set, a second hit in the same frame cannot pay the score or count the kill
    // again.
    if (dying || !vulnerable) return;
    if (avatarRenderer) startRoutine(FlashColor(damageColor, 10.0f));
    PlayGetHit();
    hp -= damage;
    // An enemy that is not destroyable can go below zero hp and carry on.
    if (hp <= 0.0f && destroyable) DestroyMe();
}

engine::Routine Enemy::FlashColor(engine::Color targetColor, float smooth) {
    // A hit during a running flash starts no second one, so two routines do not fight over the
    // colour.
    if (isFlashing || !avatarRenderer) co_return;
    isFlashing = true;
    engine::Color current = avatarOriginalColor;
    setEmission(current);
    while (true) {
        const float t = engine::clamp01(clock().deltaTime() * smooth);
        current = current + (targetColor - current) * t;
        setEmission(current);
        // Easing only approaches the target, so a distance has to end the loop. With smooth 10 at
        // 60 frames a second each step covers a sixth of the gap; from opaque black to white, 1.73
        // apart, the seventh step brings it to about 0.48.
        if (glm::length(current - targetColor) <= 0.5f) break;
        co_await engine::nextFrame();
    }
    setEmission(targetColor);
    while (true) {
        const float t = engine::clamp01(clock().deltaTime() * smooth);
        current = current + (avatarOriginalColor - current) * t;
        setEmission(current);
        co_await engine::nextFrame();
        if (glm::length(current - avatarOriginalColor) <= 0.1f) {
            setEmission(avatarOriginalColor);
            isFlashing = false;
            co_return;
        }
    }
}

void Enemy::PulseColor(engine::Color color, float maxIntensity) {
    // A mine without a renderer has nothing to pulse.
    if (!avatarRenderer) return;
    if (maxPulses <= 0.0f) {
        setEmission(avatarOriginalColor);
        return;
    }
    // The extra 0.1 lifts the peak above maxIntensity, so that sampling once per frame can still
    // meet the test that lowers maxPulses.
    const float L = maxIntensity + 0.1f;
    const float x = 2.0f * clock().time();
    const float r = engine::clamp(x - 2.0f * L * std::floor(x / (2.0f * L)), 0.0f, 2.0f * L);
    // Folds the repeating ramp r into a triangle from 0 to L and back. With maxIntensity 0.5, L is
    // 0.6: at time 0.3 r is 0.6 and p peaks at 0.6, and at time 0.45 r is 0.9 and p is down to
    // 0.3.
    const float p = L - std::fabs(r - L);
    if (p >= maxIntensity) maxPulses -= 1.0f;
    const float g = engine::linearToGamma(p);
    setEmission(color * g);
}

void Enemy::PlayGetHit() {
    engine::AudioSource* source = myAudioSource.get();
    if (myAudioClip == MyAudioClip::Mute || !source) return;
    const SceneManager* manager = SceneManager::sceneManager;
    const float volume = manager ? manager->audioEffectsVolume : 1.0f;
    if (myAudioClip == MyAudioClip::Custom) {
        if (engine::AudioClip* clip = getHitAudioFx.get()) source->playOneShot(clip, volume);
    } else if (manager) {
        if (engine::AudioClip* clip = manager->enemyGetHitGenericSfx.get()) source->playOneShot(clip, volume);
    }
}

void Enemy::DestroyMe() {
    dying = true;
    EnemyEmitter* wave = myEnemyEmitter.get();
    int points = score;
    if (wave) {
        // Counted before the multiplication, so the first kill of a wave pays the plain score:
        // with score 100 the first three pay 100, 200 and 300.
        wave->enemyDestroyed += 1;
        points = score * wave->enemyDestroyed;
    }
    if (points >= 1)
        if (SceneManager* manager = SceneManager::sceneManager) manager->GainScore(points, transform());
    if (TimerManager* timer = TimerManager::timerManager; timer && timer->useTimer && timeBonus > 0.0f)
        timer->GainTime(timeBonus, transform().position());
    engine::World& world = object().world();
    if (deactivateMeWhenDestroyed) {
        object().setActive(false);
        if (engine::Object* collider = avatarColliderObj.get()) collider->setActive(false);
    } else {
        // The explosion and the chain bonus below still read this enemy's transform, so the object
        // has to remain readable until this method returns.
        world.destroy(object());
    }
    if (engine::Object* explosion = explosionObj.get()) {
        // Without an avatar renderer the explosion goes where the enemy is.
        const engine::Transform& pose = avatarRenderer ? avatarRenderer->transform() : transform();
        world.instantiate(*explosion, pose.position(), pose.rotation());
    }
    // The on-screen count drops here only for waves that have a chainBonus. The bonus appears
    // where the last enemy died, when the kills equal enemyNumber.
    if (wave && wave->chainBonus) {
        wave->enemyOnScreen -= 1;
        if (wave->enemyDestroyed == wave->enemyNumber)
            world.instantiate(*wave->chainBonus, transform().position(), engine::kQuatIdentity);
    }
}

void Enemy::RestoreMe() {
    // The hit points and activity come back even without a renderer; only the colour needs one.
    dying = false;
    hp = startHp;
    if (avatarRenderer) {
        setEmission(avatarOriginalColor);
        // A flash cut short by the deactivation would leave this set, and FlashColor would then
        // refuse to start again.
        isFlashing = false;
    }
    object().setActive(true);
    if (engine::Object* collider = avatarColliderObj.get()) collider->setActive(true);
}

} // namespace shmup
