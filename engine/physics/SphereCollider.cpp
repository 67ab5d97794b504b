/*
 * Keeps a ball in object space and computes its world-space sphere on request. Both setters store
 * first and then call shapeChanged().
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_COMPONENT(SphereCollider);

void SphereCollider::describe(Schema<SphereCollider>& s) {
    s.base<Collider>();
    s.field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_);
}

void SphereCollider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

WorldShape SphereCollider::computeShape() const {
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Vec3 absScale = glm::abs(scale);
    float largest = std::max(absScale.x, std::max(absScale.y, absScale.z));
    // Scale (-2, 1, 1) with radius 0.5 gives 0.5 * 2 = 1; the centre offset keeps the scale's
    // sign.
    return WorldShape::sphere(t.position() + t.rotation() * (scale * center_), std::abs(radius_) * largest);
}

} // namespace engine
