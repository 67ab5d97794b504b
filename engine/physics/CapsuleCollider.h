#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` along one of the object's own axes (`direction` 0 = x, 1 = y,
// 2 = z): `height` end to end, caps included, and `radius`. The height scales with the
// object's world scale along that axis, the radius with the larger of the other two; a height
// below twice the radius makes a ball. Another direction reads as y, with a warning.
class CapsuleCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int direction);

    static void describe(Schema<CapsuleCollider>& s);

protected:
    WorldShape computeShape() const override;

private:
    int axis() const;

    Vec3 center_ = kVec3Zero;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    mutable bool warned_ = false;
};

} // namespace engine
