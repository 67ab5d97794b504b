#pragma once
// A half-line from origin along a unit direction, for ray casts and screen picking.

#include "engine/math/MathTypes.h"

namespace engine {

struct Ray {
    Vec3 origin = kVec3Zero;
    Vec3 direction = kVec3Forward; // unit length, or zero for a degenerate ray

    Ray() = default;
    // direction is normalised here; a (near) zero direction stays zero and hits nothing.
    Ray(Vec3 rayOrigin, Vec3 rayDirection);

    // The point distance units along the ray.
    Vec3 getPoint(float distance) const;
};

} // namespace engine
