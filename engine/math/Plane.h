#pragma once
// An infinite plane: the points p with dot(normal, p) + distance == 0. The normal is unit length
// and its side is the front.

#include "engine/math/MathTypes.h"
#include "engine/math/Ray.h"

namespace engine {

class Plane {
public:
    Plane() = default;
    // Through point, facing along normal (normalised here).
    Plane(Vec3 normal, Vec3 point);
    // normal normalised here; distance is the constant of the plane equation as given, so the
    // origin lies at signed distance `distance` from the plane.
    Plane(Vec3 normal, float distance);
    // Through three points, facing along cross(b - a, c - a). Collinear points give a zero normal.
    Plane(Vec3 a, Vec3 b, Vec3 c);

    Vec3 normal() const { return normal_; }
    float distance() const { return distance_; }

    // Signed: positive in front of the plane. Here, so the frustum tests can inline it.
    float getDistanceToPoint(Vec3 point) const { return glm::dot(normal_, point) + distance_; }
    // True when point is strictly in front.
    bool getSide(Vec3 point) const;
    Vec3 closestPointOnPlane(Vec3 point) const;

    // True when the ray meets the plane ahead of its origin, with enter the distance along the
    // ray. A ray parallel to the plane gives false and enter 0; a plane behind the ray gives false
    // and the (negative) distance back to it in enter.
    bool raycast(const Ray& ray, float& enter) const;

private:
    Vec3 normal_ = kVec3Up;
    float distance_ = 0.0f;
};

} // namespace engine
