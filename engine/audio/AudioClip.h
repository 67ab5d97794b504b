#pragma once
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Schema.h"

namespace engine {

// A sound as the game sees it: its length, and optionally the file a device backend plays.
// Clips need no sound data, so headless runs and tests use them as plain descriptors.
// Scene fields: "length" (seconds), "file".
class AudioClip : public Asset {
public:
    float length = 0.0f;
    std::string file;

    // The length as playback uses it: never negative, 0 when the scene gave nonsense.
    float playLength() const;

    static void describe(Schema<AudioClip>& s);
};

} // namespace engine
