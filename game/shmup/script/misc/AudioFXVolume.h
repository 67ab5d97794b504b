#pragma once
// Sets its object's sound source to the stage's effects volume.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"

namespace shmup {

class AudioFXVolume : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> myAudioSource;

    static void describe(engine::Schema<AudioFXVolume>& s);

protected:
    void onCreate() override;
};

} // namespace shmup
