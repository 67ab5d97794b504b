/*
 * Samples a keyframe track at a given time. evaluate relies on the keys already being in time
 * order and does not sort them.
 */
#include "engine/render/AnimationTrack.h"

#include <algorithm>

#include "engine/core/TypeOf.h"
#include "engine/math/Vector.h"

namespace engine {

ENGINE_RECORD(AnimationTrack);

void AnimationTrack::describe(Schema<AnimationTrack>& s) {
    s.field("path", &AnimationTrack::path)
        .field("property", &AnimationTrack::property)
        .field("keys", &AnimationTrack::keys);
}

Vec3 AnimationTrack::evaluate(float time) const {
    if (keys.empty()) return kVec3Zero;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time; the checks above handle both ends, so it has a
    // predecessor. Keys at 1 and 3 with time 1.5 give t = 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& key) { return t < key.time; });
    auto previous = next - 1;
    const float span = next->time - previous->time;
    const float t = span > 0.0f ? (time - previous->time) / span : 1.0f;
    return lerp(previous->value, next->value, t);
}

} // namespace engine
