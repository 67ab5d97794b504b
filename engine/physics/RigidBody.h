#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidBodyConstraints.h"

namespace engine {

class Collider;
class PhysicsWorld;

// A body the physics world moves at each physics step (semi-implicit Euler):
//   v += (accumulated forces / mass + gravity) * dt;  v *= 1 / (1 + drag * dt);  p += v * dt
// and likewise for the spin with angularDrag. Velocity is in world units per second, the spin
// (angularVelocity) in radians per second about the world axes. Torque turns the body as if
// its inertia were its mass about every axis. The body moves its object's world pose, so under
// a moving parent it keeps its place relative to the parent and the velocity adds on top.
//
// A dynamic body with a non-trigger collider is pushed out of static colliders (non-trigger,
// without a body) and loses the part of its velocity that points into them; bodies pass
// through each other. A kinematic body is never moved by the physics: only by pose writes and
// movePosition/moveRotation, and it ignores forces. A body on an inactive object stands still
// and ignores forces. Behaviour only for its place in the lifecycle: the enabled flag is not
// consulted.
class RigidBody final : public Behaviour {
public:
    float mass = 1.0f; // above 0; anything else reads as 1, with a warning
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidBodyConstraints constraints;
    Vec3 velocity = kVec3Zero;
    Vec3 angularVelocity = kVec3Zero; // radians per second

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // Pushes away from `explosionPosition`: the strength falls off linearly, force * (1 - d /
    // radius), with d the distance from the centre to the nearest point of the body's colliders
    // (its position when it has none); nothing at d > radius or for a radius of 0 or less. The
    // push points from the centre, lowered by upwardsModifier, to the body's position; straight
    // up when they coincide.
    void addExplosionForce(float force, Vec3 explosionPosition, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    // Places the body at the next physics step, in place of that step's movement.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);

    Vec3 position() const;
    Quat rotation() const;
    // The mass the simulation uses.
    float effectiveMass() const;

    static void describe(Schema<RigidBody>& s);

protected:
    void onCreate() final;

private:
    friend class PhysicsWorld;
    bool acceptsForces() const;

    int slot_ = -1;
    Vec3 acceleration_ = kVec3Zero; // from forces, for the next step
    Vec3 angularAcceleration_ = kVec3Zero;
    std::optional<Vec3> pendingPosition_;
    std::optional<Quat> pendingRotation_;
    mutable bool massWarned_ = false;
};

} // namespace engine
