#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// One reusable effect source of the audio manager. It counts as busy until its clip's
// length has passed.
class AudioObject {
public:
    engine::Ref<engine::AudioSource> source;
    bool inUse = false;
    engine::Ref<engine::Transform> thisT; // places the source's object

    AudioObject() = default;
    AudioObject(engine::AudioSource* s, engine::Transform* t) : source(s), thisT(t) {}
};
