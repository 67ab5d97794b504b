#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

// A volume on an object that queries find and trigger contacts come from. It follows its
// object's world pose and scale; the object's layer filters queries. Switched off, or on an
// inactive object, it is never found. Shapes are read through accessors because the physics
// world caches them and must hear of every change.
class Collider : public Behaviour {
public:
    // A trigger volume reports entries instead of blocking bodies.
    bool isTrigger = false;

    // The body this collider moves with: on its own object or the nearest parent that has one.
    RigidBody* attachedRigidBody() const;
    // Live from the current pose.
    WorldShape worldShape() const { return computeShape(); }
    Bounds bounds() const;
    // The point of the volume nearest to point; point itself when inside.
    Vec3 closestPoint(Vec3 point) const;
    // A ray against this collider alone (same rules as the world's queries, no filters).
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity) const;

    static void describe(Schema<Collider>& s);

protected:
    virtual WorldShape computeShape() const = 0;
    // Shape fields call this after every change.
    void shapeChanged();

    void onCreate() final;
    void onEnable() final;

private:
    friend class PhysicsWorld;
    int slot_ = -1;                 // in the physics world, once registered
    std::uint32_t activations_ = 0; // each switch-on starts new contacts
};

} // namespace engine
