/*
 * Turns forces, torques and explosions into changes of a body's motion. Nothing here moves the
 * object: lasting forces gather in acceleration fields for the next physics step, while impulses
 * alter the velocities at once. Requested poses are likewise stored as pending values. The body
 * registers with its world's PhysicsWorld on creation, and an explosion asks that same subsystem
 * which colliders belong to the body.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/core/LentList.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_COMPONENT(RigidBody);

void RigidBody::describe(Schema<RigidBody>& s) {
    s.field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("constraints", &RigidBody::constraints)
        .field("velocity", &RigidBody::velocity)
        .field("angularVelocity", &RigidBody::angularVelocity);
}

void RigidBody::onCreate() { world().subsystem<PhysicsWorld>().addBody(*this); }

float RigidBody::effectiveMass() const {
    if (mass > 0.0f && std::isfinite(mass)) return mass;
    // Warns once per body, since the mass is read again for each force or impulse; the flag is
    // mutable so that this const method can set it.
    if (!massWarned_) {
        massWarned_ = true;
        Log::warning("RigidBody on " + object().name() + ": mass must be above 0; using 1");
    }
    return 1.0f;
}

// A force refused here is dropped, not kept until the body becomes dynamic or active again.
bool RigidBody::acceptsForces() const { return !isKinematic && object().activeInHierarchy(); }

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    if (!acceptsForces()) return;
    switch (mode) {
    // With mass 2, a Force of 10 adds 5 to the pending acceleration, whereas an Impulse of 10 adds
    // 5 to the velocity immediately.
    case ForceMode::Force: acceleration_ += force / effectiveMass(); break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: velocity += force / effectiveMass(); break;
    case ForceMode::VelocityChange: velocity += force; break;
    }
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    if (!acceptsForces()) return;
    switch (mode) {
    case ForceMode::Force: angularAcceleration_ += torque / effectiveMass(); break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::Impulse: angularVelocity += torque / effectiveMass(); break;
    case ForceMode::VelocityChange: angularVelocity += torque; break;
    }
}

void RigidBody::addExplosionForce(float force, Vec3 explosionPosition, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!acceptsForces() || !(radius > 0.0f)) return;
    Vec3 bodyPosition = position();
    float nearest = glm::length(bodyPosition - explosionPosition);
    if (auto* physics = world().findSubsystem<PhysicsWorld>()) {
        bool any = false;
        const LentList<Collider*> shapes;
        physics->collidersOf(*this, *shapes);
        for (Collider* c : *shapes) {
            float d = glm::length(c->closestPoint(explosionPosition) - explosionPosition);
            // The first collider replaces the body-position distance instead of competing with it;
            // otherwise a position closer than every collider would set the strength.
            nearest = any ? std::min(nearest, d) : d;
            any = true;
        }
    }
    // The negated test also rejects a NaN distance.
    if (!(nearest <= radius)) return;
    // Lowering the centre tilts the push but leaves its strength alone: a body at (3, 0, 0) from
    // the blast with modifier 1 is pushed along (3, 1, 0).
    Vec3 apparentCentre = explosionPosition - kVec3Up * upwardsModifier;
    Vec3 away = bodyPosition - apparentCentre;
    // A body at the centre has no direction away from it: push it straight up.
    Vec3 direction = glm::length(away) > 1e-6f ? glm::normalize(away) : kVec3Up;
    // With force 100, radius 5 and nearest 2, the push is 100 * (1 - 0.4) = 60.
    addForce(direction * (force * (1.0f - nearest / radius)), mode);
}

// Calling again before the step replaces the earlier target.
void RigidBody::movePosition(Vec3 p) { pendingPosition_ = p; }
void RigidBody::moveRotation(Quat q) { pendingRotation_ = glm::normalize(q); }

Vec3 RigidBody::position() const { return transform().position(); }
Quat RigidBody::rotation() const { return transform().rotation(); }

} // namespace engine
