#pragma once
#include <string>

#include "engine/core/Enum.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioSource;
class AudioClip;

ENGINE_ENUM(AudioEventKind, Play, OneShot, Stop, Pause, UnPause, End)

// One thing that happened to a sound: the audio system records these for tests, and a device
// backend follows them to mirror the sounds. `volume` is the effective volume at that moment
// (source volume x one-shot scale x listener volume unless the source ignores it; 0 if muted).
struct AudioEvent {
    AudioEventKind kind = AudioEventKind::Play;
    std::string clip;   // the clip's name
    std::string source; // the source's object's name
    float volume = 0.0f;
    double time = 0.0; // real seconds since start-up
    Ref<AudioSource> sourceRef;
    Ref<AudioClip> clipRef;
};

} // namespace engine
