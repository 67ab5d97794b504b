#pragma once
#include "engine/math/Bounds.h"
#include "engine/math/MathTypes.h"

namespace engine {

// A collider's volume in world space, as every test reads it: a sphere, an oriented box, or a
// capsule (the points within `radius` of the segment from segmentA to segmentB). Touching
// counts as overlapping everywhere. Directions handed in are unit length.
struct WorldShape {
    enum class Kind { Sphere,
                      Box,
                      Capsule };

    Kind kind = Kind::Sphere;
    Vec3 center = kVec3Zero;       // sphere and box centre, capsule mid-point
    Quat rotation = kQuatIdentity; // box orientation
    Vec3 halfExtents = kVec3Zero;  // box half size along its own axes
    float radius = 0.0f;           // sphere and capsule
    Vec3 segmentA = kVec3Zero;     // capsule core
    Vec3 segmentB = kVec3Zero;

    static WorldShape sphere(Vec3 center, float radius);
    static WorldShape box(Vec3 center, Quat rotation, Vec3 halfExtents);
    static WorldShape capsule(Vec3 a, Vec3 b, float radius);

    // The world-axis box around the shape.
    Bounds bounds() const;
    // The point of the shape nearest to point; point itself when inside.
    Vec3 closestPoint(Vec3 point) const;
    bool overlapsSphere(Vec3 center, float radius) const;

    // Where a ray first enters the shape within maxDistance. A ray whose origin lies inside
    // the shape does not hit it.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal) const;
    // Where a sphere moved along direction first touches the shape within maxDistance; point
    // is the contact on the shape's surface. A shape already overlapping the start sphere is
    // not hit.
    bool sphereCast(Vec3 origin, float castRadius, Vec3 direction, float maxDistance, float& distance,
                    Vec3& point, Vec3& normal) const;

    // True when the two shapes touch or overlap; then normal (unit, pointing from other
    // towards this) and depth (>= 0) are the shortest move of this shape that separates them.
    bool penetration(const WorldShape& other, Vec3& normal, float& depth) const;
    bool overlaps(const WorldShape& other) const;
};

} // namespace engine
