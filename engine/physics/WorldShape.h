#pragma once
#include <algorithm>
#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Lanes.h"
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
        return QuickSphereTest(otherCenter, otherRadius)(center, radius);
    }
    // The quick test of many spheres against one (the other), its own terms worked out once.
    struct QuickSphereTest {
        Vec3 center;
        float radius;
        float size; // the largest magnitude of its centre's coordinates
        bool radiusOk;

        QuickSphereTest(Vec3 otherCenter, float otherRadius)
            : center(otherCenter), radius(otherRadius), size(largestMagnitude(otherCenter)), radiusOk(otherRadius >= 0.0f) {}

        // sphereOverlapsSphereQuick(sphereCenter, sphereRadius, center, radius).
        bool operator()(Vec3 sphereCenter, float sphereRadius) const {
            const Vec3 v = center - sphereCenter;
            const float d2 = glm::dot(v, v);
            const float reach = sphereRadius + radius;
            // Far more than the rounding of the full test can add up to, relative to the sizes
            // in it.
            const float total = reach + largestMagnitude(sphereCenter) + size;
            const float slack = 1e-5f * total + 1e-30f;
            const float near = reach - slack, far = reach + slack;
            const bool in = (d2 <= sphereRadius * sphereRadius) | ((near >= 0.0f) & (d2 <= near * near));
            const bool out = d2 > far * far;
            const bool plain = (sphereRadius >= 0.0f) & radiusOk & (far * far <= 1e30f);
            if (!((in | out) & plain)) [[unlikely]]
                return sphereOverlapsSphere(sphereCenter, sphereRadius, center, radius);
            return in;
        }
        // The same for four spheres, their centres by axis and their radii: `in` marks those
        // that meet this one and `sure` those whose answer that is; the others need the test
        // above. Operation for operation the one above.
        void four(Lanes x, Lanes y, Lanes z, Lanes r, LaneInts& in, LaneInts& sure) const {
            const Lanes vx = allLanes(center.x) - x, vy = allLanes(center.y) - y, vz = allLanes(center.z) - z;
            const Lanes d2 = vx * vx + vy * vy + vz * vz;
            const Lanes reach = r + allLanes(radius);
            const Lanes total = reach + largestMagnitude(x, y, z) + allLanes(size);
            const Lanes slack = allLanes(1e-5f) * total + allLanes(1e-30f);
            const Lanes near = reach - slack, far = reach + slack;
            const Lanes zero = allLanes(0.0f);
            in = (d2 <= r * r) | ((near >= zero) & (d2 <= near * near));
            const LaneInts out = d2 > far * far;
            const LaneInts plain = (r >= zero) & (far * far <= allLanes(1e30f));
            sure = radiusOk ? (in | out) & plain : LaneInts{};
        }
        // std::fabs, not glm::abs: the latter branches on the sign.
        static float largestMagnitude(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
        // The same lane by lane: the sign bit cleared, and a later value kept only when larger,
        // as std::max of a list keeps the first of the largest.
        static Lanes largestMagnitude(Lanes x, Lanes y, Lanes z) {
            const LaneInts magnitude = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
            const auto abs = [&](Lanes v) { return reinterpret_cast<Lanes>(reinterpret_cast<LaneInts>(v) & magnitude); };
            const Lanes ax = abs(x), ay = abs(y), az = abs(z);
            const Lanes m = ax < ay ? ay : ax;
            return m < az ? az : m;
        }
    };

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
