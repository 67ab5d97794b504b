/*
 * Registers the keyframe as a record and ties its two scene fields to their members.
 */
#include "engine/render/AnimationKey.h"

#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_RECORD(AnimationKey);

void AnimationKey::describe(Schema<AnimationKey>& s) {
    s.field("time", &AnimationKey::time).field("value", &AnimationKey::value);
}

} // namespace engine
