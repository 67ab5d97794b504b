/*
 * Registers the clip as an asset type and ties its scene fields to the members they fill.
 */
#include "engine/render/AnimationClip.h"

#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_ASSET(AnimationClip);

void AnimationClip::describe(Schema<AnimationClip>& s) {
    s.field("length", &AnimationClip::length)
        .field("loop", &AnimationClip::loop)
        .field("tracks", &AnimationClip::tracks);
}

} // namespace engine
