#pragma once
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/render/AnimationKey.h"

namespace engine {

// What a track drives on its target: local position, local rotation (Euler degrees,
// interpolated per angle so a key can turn more than half a circle) or local scale.
ENGINE_ENUM(AnimatedProperty, Position, Rotation, Scale)

// One animated property of one object: the animated object itself (empty path) or a
// descendant named by a path of child names ("Turret/Barrel").
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<AnimationKey> keys; // by time

    // Linear between keys, held before the first and after the last; zero without keys.
    Vec3 evaluate(float time) const;

    static void describe(Schema<AnimationTrack>& s);
};

} // namespace engine
