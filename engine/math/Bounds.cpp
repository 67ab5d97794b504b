/*
 * Converts boxes between corner form and centre with half size, and answers point, box and ray
 * queries on them. Only center and extents are stored, so the queries rebuild the low and high
 * corners first. Growing a box to hold a point or another box merges corners and hands them to
 * setMinMax.
 */
#include "engine/math/Bounds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

Bounds Bounds::centerSize(Vec3 center, Vec3 size) { return Bounds{center, size * 0.5f}; }

Bounds Bounds::minMax(Vec3 min, Vec3 max) {
    Bounds bounds;
    bounds.setMinMax(min, max);
    return bounds;
}

void Bounds::setMinMax(Vec3 min, Vec3 max) {
    // extents must be set first because center is derived from it: corners 2 and 6 give extents 2,
    // then center 4.
    extents = (max - min) * 0.5f;
    center = min + extents;
}

bool Bounds::contains(Vec3 point) const {
    const Vec3 low = min();
    const Vec3 high = max();
    return low.x <= point.x && point.x <= high.x && low.y <= point.y && point.y <= high.y &&
           low.z <= point.z && point.z <= high.z;
}

bool Bounds::intersects(const Bounds& other) const {
    const Vec3 low = min();
    const Vec3 high = max();
    const Vec3 otherLow = other.min();
    const Vec3 otherHigh = other.max();
    return low.x <= otherHigh.x && otherLow.x <= high.x && low.y <= otherHigh.y &&
           otherLow.y <= high.y && low.z <= otherHigh.z && otherLow.z <= high.z;
}

void Bounds::encapsulate(Vec3 point) { setMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::encapsulate(const Bounds& other) {
    setMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

// Half goes to each side. A negative amount shrinks the box, and one beyond its size puts min
// above max, so contains() fails for every point.
void Bounds::expand(float amount) { extents += Vec3(amount * 0.5f); }

Vec3 Bounds::closestPoint(Vec3 point) const { return glm::clamp(point, min(), max()); }

float Bounds::sqrDistance(Vec3 point) const {
    const Vec3 offset = point - closestPoint(point);
    return glm::dot(offset, offset);
}

bool Bounds::intersectRay(const Ray& ray, float& distance) const {
    distance = 0.0f;
    const Vec3 low = min();
    const Vec3 high = max();
    // The ray is inside the box between its last entry (nearest) and its first exit (farthest)
    // over the three axes.
    float nearest = -kInfinity;
    float farthest = kInfinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis];
        const float direction = ray.direction[axis];
        if (direction == 0.0f) {
            // Parallel to this pair of faces: a miss unless it runs between them. Dividing would
            // give 0 / 0 for an origin on a face.
            if (origin < low[axis] || origin > high[axis]) {
                return false;
            }
            continue;
        }
        float enter = (low[axis] - origin) / direction;
        float leave = (high[axis] - origin) / direction;
        // A negative direction reaches the high face first.
        if (enter > leave) {
            std::swap(enter, leave);
        }
        nearest = std::max(nearest, enter);
        farthest = std::min(farthest, leave);
        if (nearest > farthest) {
            return false;
        }
    }
    // The box lies wholly behind the origin.
    if (farthest < 0.0f) {
        return false;
    }
    // A negative nearest means the origin is already inside.
    distance = std::max(nearest, 0.0f);
    return true;
}

} // namespace engine
