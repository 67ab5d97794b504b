#pragma once
#include <vector>

#include "engine/core/Asset.h"
#include "engine/render/AnimationTrack.h"

namespace engine {

// A keyframed animation: how long it lasts, whether it repeats when played with the
// player's default wrap mode, and the tracks it drives (optional: a clip may be pure
// timing). Its name is the asset's name.
//
// Scene fields: "length" (seconds), "loop", "tracks" [{"path", "property", "keys": [{"time", "value"}]}].
class AnimationClip final : public Asset {
public:
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    static void describe(Schema<AnimationClip>& s);
};

} // namespace engine
