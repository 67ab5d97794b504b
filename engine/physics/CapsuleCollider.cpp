/*
 * Turns the capsule's settings and its object's world pose into a world-space segment with a
 * radius. Each setter stores its value before calling shapeChanged, so the new value is in place
 * when the physics world is told.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"

namespace engine {

ENGINE_COMPONENT(CapsuleCollider);

void CapsuleCollider::describe(Schema<CapsuleCollider>& s) {
    s.base<Collider>();
    s.field("center", &CapsuleCollider::center_)
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

void CapsuleCollider::setDirection(int direction) {
    direction_ = direction;
    // Lets axis() warn again; until the next call here it logs a bad direction once, however often
    // the shape is computed.
    warned_ = false;
    shapeChanged();
}

int CapsuleCollider::axis() const {
    if (direction_ >= 0 && direction_ <= 2) return direction_;
    if (!warned_) {
        warned_ = true;
        Log::warning("CapsuleCollider on " + object().name() + ": direction " + std::to_string(direction_) +
                     " is not 0, 1 or 2; using 1 (y)");
    }
    return 1;
}

WorldShape CapsuleCollider::computeShape() const {
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Vec3 absScale = glm::abs(scale);
    Quat rotation = t.rotation();
    int along = axis();
    float sideScale = std::max(absScale[(along + 1) % 3], absScale[(along + 2) % 3]);
    float r = std::abs(radius_) * sideScale;
    // At least r, so the core cannot flip. Default sizes along y at scale (1, 3, 2) give r = 1,
    // half = 3 and ends 2 either side of the centre.
    float half = std::max(std::abs(height_) * absScale[along] * 0.5f, r);
    Vec3 localAxis = kVec3Zero;
    localAxis[along] = 1.0f;
    // The offset keeps the scale's sign, so mirroring moves the centre across while the sizes stay
    // positive.
    Vec3 c = t.position() + rotation * (scale * center_);
    Vec3 core = rotation * localAxis * (half - r);
    return WorldShape::capsule(c - core, c + core, r);
}

} // namespace engine
