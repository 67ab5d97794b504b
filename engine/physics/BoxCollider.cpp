/*
 * Turns a box given in the object's own space into a world shape, worked out from the transform at
 * each call; the setters store a value, then report it so the physics world refreshes its cached
 * copy.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_COMPONENT(BoxCollider);

void BoxCollider::describe(Schema<BoxCollider>& s) {
    s.base<Collider>();
    s.field("center", &BoxCollider::center_).field("size", &BoxCollider::size_);
}

void BoxCollider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 size) {
    size_ = size;
    shapeChanged();
}

WorldShape BoxCollider::computeShape() const {
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Quat rotation = t.rotation();
    // The absolute value keeps half extents positive under mirroring: size 2 at scale -3 gives 6,
    // halved to 3.
    return WorldShape::box(t.position() + rotation * (scale * center_), rotation, glm::abs(size_ * scale) * 0.5f);
}

} // namespace engine
