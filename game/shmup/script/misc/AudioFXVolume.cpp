/*
 * Copies the scene's effects volume to the object's sound source once, at creation; later changes
 * to the setting are not followed here, and without a manager the source keeps its own volume.
 */
#include "game/shmup/script/misc/AudioFXVolume.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "game/shmup/script/misc/SceneManager.h"

ENGINE_COMPONENT(shmup::AudioFXVolume);

namespace shmup {

void AudioFXVolume::describe(engine::Schema<AudioFXVolume>& s) { (void)s; }

void AudioFXVolume::onCreate() {
    myAudioSource = object().getComponent<engine::AudioSource>();
    engine::AudioSource* source = myAudioSource.get();
    const SceneManager* manager = SceneManager::sceneManager;
    if (source && manager) source->volume = manager->audioEffectsVolume;
}

} // namespace shmup
