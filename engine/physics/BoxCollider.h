#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center` (both in the object's own space), turned with the object's
// world rotation and scaled per axis by its world scale.
class BoxCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

    static void describe(Schema<BoxCollider>& s);

protected:
    WorldShape computeShape() const override;

private:
    Vec3 center_ = kVec3Zero;
    Vec3 size_ = kVec3One;
};

} // namespace engine
