/*
 * Registers the clip type with its two scene fields and reads a negative or non-finite length as
 * 0.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>

#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_ASSET(AudioClip);

float AudioClip::playLength() const { return std::isfinite(length) && length > 0.0f ? length : 0.0f; }

void AudioClip::describe(Schema<AudioClip>& s) { s.field("length", &AudioClip::length).field("file", &AudioClip::file); }

} // namespace engine
