#pragma once
#include <algorithm>
#include <cmath>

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
    // overlapsSphere of a sphere.
    static bool sphereOverlapsSphere(Vec3 center, float radius, Vec3 otherCenter, float otherRadius) {
        // The point of the sphere nearest the other centre, as closestPoint finds it.
        const Vec3 v = otherCenter - center;
        const float d2 = glm::dot(v, v);
        const Vec3 nearest = d2 <= radius * radius ? otherCenter : center + v * (radius / std::sqrt(d2));
        const Vec3 gap = nearest - otherCenter;
        return glm::dot(gap, gap) <= otherRadius * otherRadius;
    }
    // The same answer, for the query loops that test many: away from the touching distance
    // rounding cannot change it, so it comes from the squared distance alone, without a branch
    // on it; only within a hair of touching (or with huge or odd values) the full test runs.
    static bool sphereOverlapsSphereQuick(Vec3 center, float radius, Vec3 otherCenter, float otherRadius) {
        const Vec3 v = otherCenter - center;
        const float d2 = glm::dot(v, v);
        const float reach = radius + otherRadius;
        // Far more than the rounding of the full test can add up to, relative to the sizes in it.
        // std::fabs, not glm::abs: the latter branches on the sign.
        const float size = reach + std::max({std::fabs(center.x), std::fabs(center.y), std::fabs(center.z)}) +
                           std::max({std::fabs(otherCenter.x), std::fabs(otherCenter.y), std::fabs(otherCenter.z)});
        const float slack = 1e-5f * size + 1e-30f;
        const float near = reach - slack, far = reach + slack;
        const bool in = (d2 <= radius * radius) | ((near >= 0.0f) & (d2 <= near * near));
        const bool out = d2 > far * far;
        const bool plain = (radius >= 0.0f) & (otherRadius >= 0.0f) & (far * far <= 1e30f);
        if (!((in | out) & plain)) [[unlikely]]
            return sphereOverlapsSphere(center, radius, otherCenter, otherRadius);
        return in;
    }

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
