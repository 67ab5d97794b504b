#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/time/Routine.h"
#include "game/Scripts/ApplicationCore/AudioObject.h"

// Plays the main game's sound effects and its music. Effects go to a fixed set of
// reusable sources, so playing a sound never creates an object; music plays a playlist on
// one source that follows the camera and ignores the listener volume, so the effects
// volume (the listener's) and the music volume are set apart.
//
// The sources, the current manager and the camera are shared by the whole process; a
// sound played while no manager exists makes one on the spot ("AudioManager", no music).
class KvAudioManager : public engine::Behaviour {
public:
    static constexpr int kSourceCount = 20;

    // Rebuilt by every manager that is created.
    static std::vector<AudioObject> audioObject;
    // The first manager created that still exists.
    static engine::Ref<KvAudioManager> audioManager;
    static engine::Ref<engine::Transform> cam;

    float minFallOffRange = 10.0f;
    std::vector<engine::Ref<engine::AudioClip>> musicList;
    bool playMusic = true;
    bool shuffle = false;
    int currentTrackID = 0;
    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioClip> gameStartSound;
    engine::Ref<engine::AudioClip> gameWonSound;
    engine::Ref<engine::AudioClip> gameLostSound;
    engine::Ref<engine::AudioClip> actionFailedSound;
    engine::Ref<engine::Object> thisObj;

    static void PlaySound(engine::AudioClip* clip, engine::Vec3 position);
    static void PlaySound(engine::AudioClip* clip);
    static void PlayGameStartSound();
    static void PlayGameWonSound();
    static void PlayGameLostSound();
    static void PlayActionFailedSound();
    static void SetMusicVolume(float value);
    static void SetSFXVolume(float value);
    static void Init();
    // The source to use: the first free one, else a random busy one (cut off).
    static int GetUnusedAudioObject();

    static void describe(engine::Schema<KvAudioManager>& s);

protected:
    void onCreate() override;

private:
    static void PlayNamed(engine::Ref<engine::AudioClip> KvAudioManager::*clip);
    // Makes the effect sources as children of `owner`'s object.
    static void BuildSources(KvAudioManager& owner);
    engine::Routine Playlist();
    engine::Routine FreeWhenPlayed(int index, engine::Ref<engine::AudioSource> source, float seconds);
};
