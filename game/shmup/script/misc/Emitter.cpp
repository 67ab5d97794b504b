/*
 * Fires bullets in blasts timed by the scene clock. onUpdate runs ShotBlast while the stage is
 * Playing and canShot is set. ShotBlast opens a blast once pauseCount has passed, calls SingleShot
 * as nextShot passes, and calls BlastReset when blastCount has reached blastLeght. Both timers
 * hold absolute scene times, not remaining durations. Without a SceneManager the gun stays silent.
 */
#include "game/shmup/script/misc/Emitter.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/editor/DebugDraw.h"
#include "engine/math/Math.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::Emitter);

namespace shmup {

void Emitter::describe(engine::Schema<Emitter>& s) {
    s.field("becomeActiveWhenOnScreen", &Emitter::becomeActiveWhenOnScreen)
        .field("playerEmitter", &Emitter::playerEmitter)
        .field("bullet", &Emitter::bullet)
        .field("shotWhiffFx", &Emitter::shotWhiffFx)
        .field("blastLeght", &Emitter::blastLeght)
        .field("blastFrequency", &Emitter::blastFrequency)
        .field("pauseBetweenBlasts", &Emitter::pauseBetweenBlasts)
        .field("blastOngoing", &Emitter::blastOngoing)
        .field("canShot", &Emitter::canShot)
        .field("firstShotDelay", &Emitter::firstShotDelay)
        .field("blastOnlyOnce", &Emitter::blastOnlyOnce)
        .field("shotDispersion", &Emitter::shotDispersion)
        .field("shotDispersionAngle", &Emitter::shotDispersionAngle)
        .field("myAudioClip", &Emitter::myAudioClip)
        .field("shotAudioFx", &Emitter::shotAudioFx)
        .message("StartMe", &Emitter::StartMe)
        .message("BlastReset", &Emitter::BlastReset)
        .message("ShotFxOff", &Emitter::ShotFxOff)
        .message("EnableGunshot", &Emitter::EnableGunshot);
}

void Emitter::onCreate() { myAudioSource = object().getComponent<engine::AudioSource>(); }

void Emitter::onStart() { StartMe(); }

void Emitter::StartMe() {
    // The first delay counts from this call. A gun that starts with canShot off gets 0, so arming
    // it later adds no delay of its own.
    nextShot = canShot ? clock().timeSinceSceneLoad() + firstShotDelay : 0.0f;
    blastOngoing = false;
    blastCount = 0;
}

void Emitter::onUpdate() {
    const SceneManager* manager = SceneManager::sceneManager;
    if (!manager || manager->currentSceneStatus != SceneManager::SceneStatus::Playing || !canShot) return;
    ShotBlast();
}

// An update takes at most one step: open a blast, fire one shot or close the blast. With
// blastLeght 3 and blastFrequency 0.2, a blast begun at 10.0 fires at about 10.0, 10.2 and 10.4,
// closes just after 10.6, and the pause counts from there.
void Emitter::ShotBlast() {
    const float now = clock().timeSinceSceneLoad();
    if (blastOngoing) {
        if (now > nextShot) {
            if (blastCount < blastLeght) SingleShot(bullet.get());
            else BlastReset();
        }
    } else if (now > pauseCount) {
        blastOngoing = true;
    }
}

void Emitter::SingleShot(engine::Object* thisBullet) {
    // Leaving here changes neither blastCount nor nextShot, so an inactive gun does not use up its
    // blast.
    if (!object().activeInHierarchy()) return;
    ShotFx();
    engine::Random& random = engine::Random::global();
    const float offset = random.range(-shotDispersion, shotDispersion);
    const float yaw = random.range(-shotDispersionAngle, shotDispersionAngle);
    // A null bullet still plays the effects and counts as a shot.
    if (thisBullet) {
        // The offset runs along the world x axis whichever way the gun faces, while the yaw turns
        // about the gun's own up axis.
        const engine::Vec3 at = transform().position() + engine::Vec3(offset, 0.0f, 0.0f);
        const engine::Quat heading = transform().rotation() * engine::angleAxis(yaw, engine::kVec3Up);
        object().world().instantiate(*thisBullet, at, heading);
    }
    blastCount += 1;
    nextShot = clock().timeSinceSceneLoad() + blastFrequency;
}

void Emitter::BlastReset() {
    // The blast state is left as it was, so merely reactivating the object leads straight back
    // here on a later update.
    if (blastOnlyOnce) {
        object().setActive(false);
        return;
    }
    blastOngoing = false;
    nextShot = 0.0f;
    blastCount = 0;
    pauseCount = clock().timeSinceSceneLoad() + pauseBetweenBlasts;
}

void Emitter::ShotFx() {
    if (engine::Object* whiff = shotWhiffFx.get()) {
        // Dropping the pending switch-off gives each shot a full 0.25 seconds. At a blastFrequency
        // of 0.2 the whiff therefore stays lit through the blast.
        cancelInvoke("ShotFxOff");
        whiff->setActive(true);
        invoke("ShotFxOff", 0.25f);
    }
    engine::AudioSource* source = myAudioSource.get();
    if (myAudioClip == MyAudioClip::Mute || !source) return;
    const SceneManager* manager = SceneManager::sceneManager;
    const float volume = manager ? manager->audioEffectsVolume : 1.0f;
    // A custom clip plays even without a manager, at volume 1; the generic clip belongs to the
    // manager and needs one.
    if (myAudioClip == MyAudioClip::Custom) {
        if (engine::AudioClip* clip = shotAudioFx.get()) source->playOneShot(clip, volume);
    } else if (manager) {
        if (engine::AudioClip* clip = manager->enemyShotGenericSfx.get()) source->playOneShot(clip, volume);
    }
}

void Emitter::ShotFxOff() {
    if (engine::Object* whiff = shotWhiffFx.get()) whiff->setActive(false);
}

void Emitter::EnableGunshot(bool enableGunshot) {
    canShot = enableGunshot;
    // Marking the blast as open skips the pause, so an armed gun fires as soon as nextShot has
    // passed.
    blastOngoing = true;
    blastCount = 0;
}

void Emitter::onBecameVisible() {
    if (becomeActiveWhenOnScreen) setEnabled(true);
}

void Emitter::onBecameInvisible() {
    if (!playerEmitter) setEnabled(false);
}

void Emitter::onDrawGizmosSelected(engine::DebugDraw& draw) {
    draw.ray(transform().position(), transform().forward(), engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
}

} // namespace shmup
