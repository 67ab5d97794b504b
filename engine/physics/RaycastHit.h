#pragma once
#include "engine/math/MathTypes.h"

namespace engine {

class Collider;
class Object;
class RigidBody;

// What a ray or sphere cast met. The pointers are valid until the next destruction; keep a
// Ref for longer.
struct RaycastHit {
    Vec3 point = kVec3Zero;  // on the collider's surface
    Vec3 normal = kVec3Zero; // the surface's outward unit normal there
    float distance = 0.0f;   // along the cast from its origin (for a sphere cast: of its centre)
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr; // the collider's body (its own object's or a parent's), if any
    // The body's object when the collider has a body, else the collider's own object.
    Object* object = nullptr;
};

} // namespace engine
