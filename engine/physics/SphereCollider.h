#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A ball around `center` (in the object's own space). Its world radius is `radius` times the
// largest absolute component of the object's world scale, so it stays a ball under any scale.
class SphereCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    float radius() const { return radius_; }
    void setRadius(float radius);

    static void describe(Schema<SphereCollider>& s);

protected:
    WorldShape computeShape() const override;

private:
    Vec3 center_ = kVec3Zero;
    float radius_ = 0.5f;
};

} // namespace engine
