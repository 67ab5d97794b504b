#pragma once
#include "engine/core/Schema.h"
#include "engine/math/MathTypes.h"

namespace engine {

// One keyframe of a track: the value at a time in seconds from the clip's start.
struct AnimationKey {
    float time = 0.0f;
    Vec3 value = kVec3Zero;

    static void describe(Schema<AnimationKey>& s);
};

} // namespace engine
