#pragma once
// An axis-aligned box given by its centre and half size (extents).

#include "engine/math/MathTypes.h"
#include "engine/math/Ray.h"

namespace engine {

struct Bounds {
    Vec3 center = kVec3Zero;
    Vec3 extents = kVec3Zero; // half the size along each axis

    static Bounds centerSize(Vec3 center, Vec3 size);
    static Bounds minMax(Vec3 min, Vec3 max);

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    void setMinMax(Vec3 min, Vec3 max);

    // Faces count as inside.
    bool contains(Vec3 point) const;
    // Touching faces count as intersecting.
    bool intersects(const Bounds& other) const;
    // Grows the box just enough to hold point (or other).
    void encapsulate(Vec3 point);
    void encapsulate(const Bounds& other);
    void expand(float amount); // adds amount to the size along every axis
    // The point of the box nearest to point; point itself when inside.
    Vec3 closestPoint(Vec3 point) const;
    float sqrDistance(Vec3 point) const;

    // True when the ray meets the box at or ahead of its origin. distance is the distance along
    // the ray to the first face it enters, or 0 when the origin is inside the box (and on a miss).
    bool intersectRay(const Ray& ray, float& distance) const;

    friend bool operator==(const Bounds&, const Bounds&) = default;
};

} // namespace engine
