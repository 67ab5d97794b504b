#include "engine/math/Plane.h"

#include "engine/math/Vector.h"

#include <cmath>
#include <limits>

namespace engine {

Plane::Plane(Vec3 normal, Vec3 point)
    : normal_(normalizedOrZero(normal)), distance_(-glm::dot(normal_, point)) {}

Plane::Plane(Vec3 normal, float distance) : normal_(normalizedOrZero(normal)), distance_(distance) {}

Plane::Plane(Vec3 a, Vec3 b, Vec3 c)
    : normal_(normalizedOrZero(glm::cross(b - a, c - a))), distance_(-glm::dot(normal_, a)) {}

bool Plane::getSide(Vec3 point) const { return getDistanceToPoint(point) > 0.0f; }

Vec3 Plane::closestPointOnPlane(Vec3 point) const {
    return point - normal_ * getDistanceToPoint(point);
}

bool Plane::raycast(const Ray& ray, float& enter) const {
    const float approach = glm::dot(ray.direction, normal_);
    const float height = -glm::dot(ray.origin, normal_) - distance_;
    // Only an exactly parallel ray misses: a nearly parallel one still meets the plane, far away,
    // and callers that aim along the plane (a grazing camera ray) want that distance.
    if (std::fabs(approach) < 8.0f * std::numeric_limits<float>::denorm_min()) {
        enter = 0.0f;
        return false;
    }
    enter = height / approach;
    return enter > 0.0f;
}

} // namespace engine
