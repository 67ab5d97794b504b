#include "game/Scripts/ApplicationCore/KvAudioManager.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"

ENGINE_COMPONENT(KvAudioManager);

std::vector<AudioObject> KvAudioManager::audioObject;
engine::Ref<KvAudioManager> KvAudioManager::audioManager;
engine::Ref<engine::Transform> KvAudioManager::cam;

ENGINE_PROCESS_RESET([] {
    KvAudioManager::audioObject.clear();
    KvAudioManager::audioManager.reset();
    KvAudioManager::cam.reset();
});

namespace {

bool HasAnyClip(const std::vector<engine::Ref<engine::AudioClip>>& list) {
    return std::any_of(list.begin(), list.end(), [](const engine::Ref<engine::AudioClip>& c) { return bool(c); });
}

} // namespace

void KvAudioManager::describe(engine::Schema<KvAudioManager>& s) {
    s.field("minFallOffRange", &KvAudioManager::minFallOffRange)
        .field("musicList", &KvAudioManager::musicList)
        .field("playMusic", &KvAudioManager::playMusic)
        .field("shuffle", &KvAudioManager::shuffle)
        .field("currentTrackID", &KvAudioManager::currentTrackID)
        .field("gameStartSound", &KvAudioManager::gameStartSound)
        .field("gameWonSound", &KvAudioManager::gameWonSound)
        .field("gameLostSound", &KvAudioManager::gameLostSound)
        .field("actionFailedSound", &KvAudioManager::actionFailedSound);
}

void KvAudioManager::onCreate() {
    thisObj.reset(&object());
    engine::Camera* mainCamera = engine::Camera::main(world());
    cam.reset(mainCamera ? &mainCamera->transform() : nullptr);

    if (playMusic && HasAnyClip(musicList)) {
        engine::Transform* camera = cam.get();
        engine::Object& holder = world().createObject("MusicSource", camera ? &camera->object() : nullptr);
        if (camera) {
            holder.transform().setPosition(camera->position());
        } else {
            // Without a camera the music still plays, from the manager's place.
            engine::Log::warning("No main camera for the music of " + object().name() +
                                 "; MusicSource stays at the AudioManager.");
            holder.transform().setPosition(transform().position());
        }
        auto& source = holder.addComponent<engine::AudioSource>();
        source.loop = false;
        source.playOnAwake = false;
        source.ignoreListenerVolume = true;
        musicSource.reset(&source);
        startRoutine(Playlist());
    }

    BuildSources(*this);
    engine::AudioListener::setVolume(0.8f);
    if (!audioManager) audioManager.reset(this);
}

void KvAudioManager::BuildSources(KvAudioManager& owner) {
    audioObject.assign(kSourceCount, AudioObject());
    for (int i = 0; i < kSourceCount; ++i) {
        engine::Object& o = owner.world().createObject("AudioSource", &owner.object());
        auto& source = o.addComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.loop = false;
        source.minDistance = owner.minFallOffRange;
        audioObject[static_cast<std::size_t>(i)] = AudioObject(&source, &o.transform());
    }
}

// Playing effects.

void KvAudioManager::PlaySound(engine::AudioClip* clip) {
    PlaySound(clip, engine::Vec3(0.0f));
}

void KvAudioManager::PlaySound(engine::AudioClip* clip, engine::Vec3 position) {
    if (!audioManager) Init();
    if (!clip) {
        engine::Log::warning("KvAudioManager.PlaySound was given no clip; nothing played.");
        return;
    }
    const int index = GetUnusedAudioObject();
    if (index < 0) return;
    AudioObject& entry = audioObject[static_cast<std::size_t>(index)];
    engine::AudioSource* source = entry.source.get();
    entry.inUse = true;
    if (engine::Transform* t = entry.thisT.get()) t->setPosition(position);
    source->clip.reset(clip);
    source->play();

    KvAudioManager* manager = audioManager.get();
    // A busy mark needs a routine to clear it; on a switched-off manager none can run,
    // and the source would stay busy for good.
    if (!manager->object().activeInHierarchy()) {
        entry.inUse = false;
        return;
    }
    manager->startRoutine(manager->FreeWhenPlayed(index, entry.source, clip->playLength()));
}

engine::Routine KvAudioManager::FreeWhenPlayed(int index, engine::Ref<engine::AudioSource> source, float seconds) {
    co_await engine::waitSeconds(seconds);
    // A source taken over while busy is freed by whichever of its waits ends first, so a
    // long clip can be cut off by a later sound while it still plays.
    if (index < static_cast<int>(audioObject.size())) {
        AudioObject& entry = audioObject[static_cast<std::size_t>(index)];
        if (entry.source == source) entry.inUse = false;
    }
}

int KvAudioManager::GetUnusedAudioObject() {
    // The array belongs to the latest manager; once that one is gone its sources are too,
    // and the current manager makes a fresh set.
    const bool broken = audioObject.size() != static_cast<std::size_t>(kSourceCount) ||
                        std::any_of(audioObject.begin(), audioObject.end(),
                                    [](const AudioObject& e) { return !e.source || !e.thisT; });
    if (broken) {
        KvAudioManager* manager = audioManager.get();
        if (!manager) return -1;
        BuildSources(*manager);
    }
    for (int i = 0; i < kSourceCount; ++i)
        if (!audioObject[static_cast<std::size_t>(i)].inUse) return i;
    return engine::Random::global().range(0, kSourceCount);
}

void KvAudioManager::PlayNamed(engine::Ref<engine::AudioClip> KvAudioManager::*clip) {
    KvAudioManager* manager = audioManager.get();
    if (!manager) return;
    if (engine::AudioClip* sound = (manager->*clip).get()) PlaySound(sound, engine::Vec3(0.0f));
}

void KvAudioManager::PlayGameStartSound() {
    PlayNamed(&KvAudioManager::gameStartSound);
}

void KvAudioManager::PlayGameWonSound() {
    PlayNamed(&KvAudioManager::gameWonSound);
}

void KvAudioManager::PlayGameLostSound() {
    PlayNamed(&KvAudioManager::gameLostSound);
}

void KvAudioManager::PlayActionFailedSound() {
    PlayNamed(&KvAudioManager::actionFailedSound);
}

// Volumes.

void KvAudioManager::SetMusicVolume(float value) {
    KvAudioManager* manager = audioManager.get();
    if (!manager) return;
    engine::AudioSource* music = manager->musicSource.get();
    if (!music) {
        // The current manager can be one made on the spot, without music, while the
        // scene's own manager plays it: the slider must still reach the music.
        for (KvAudioManager* other : manager->world().findObjectsOfType<KvAudioManager>(true))
            if ((music = other->musicSource.get())) break;
    }
    if (music) music->volume = value;
}

void KvAudioManager::SetSFXVolume(float value) {
    engine::AudioListener::setVolume(value);
}

void KvAudioManager::Init() {
    if (audioManager) return;
    engine::World::current().createObject("AudioManager").addComponent<KvAudioManager>();
}

// Music.

engine::Routine KvAudioManager::Playlist() {
    while (true) {
        engine::AudioSource* music = musicSource.get();
        if (!music || !HasAnyClip(musicList)) co_return;
        const int count = static_cast<int>(musicList.size());
        engine::AudioClip* track = nullptr;
        if (shuffle) {
            // Each track is drawn from the whole list, so one can come twice in a row.
            track = musicList[static_cast<std::size_t>(engine::Random::global().range(0, count))].get();
        } else {
            if (currentTrackID < 0 || currentTrackID >= count) currentTrackID = 0;
            track = musicList[static_cast<std::size_t>(currentTrackID)].get();
            ++currentTrackID;
            if (currentTrackID == count) currentTrackID = 0;
        }
        if (!track) continue; // an empty slot of the list is passed over
        music->clip.reset(track);
        music->play();
        co_await engine::waitSeconds(track->playLength());
    }
}
