/*
 * Answers geometric questions about one collider by computing its shape afresh on each call, and
 * keeps the physics world informed: onCreate registers the collider, and shapeChanged reports
 * later edits.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

void Collider::describe(Schema<Collider>& s) { s.field("isTrigger", &Collider::isTrigger); }

RigidBody* Collider::attachedRigidBody() const {
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* body = o->getComponent<RigidBody>()) return body;
    return nullptr;
}

Bounds Collider::bounds() const { return computeShape().bounds(); }

Vec3 Collider::closestPoint(Vec3 point) const { return computeShape().closestPoint(point); }

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // Written as a negated comparison so that a NaN distance is turned away along with negative
    // ones.
    if (ray.direction == kVec3Zero || !(maxDistance >= 0.0f)) return false;
    float distance;
    Vec3 normal;
    if (!computeShape().raycast(ray.origin, ray.direction, maxDistance, distance, normal)) return false;
    hit.point = ray.getPoint(distance);
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidBody = attachedRigidBody();
    // A hit on a child's collider names the body's object, not the child; hit.collider still tells
    // which volume was struck.
    hit.object = hit.rigidBody ? &hit.rigidBody->object() : &object();
    return true;
}

void Collider::shapeChanged() {
    // The slot is -1 until registration, so setters called before then report nothing.
    if (slot_ >= 0)
        if (auto* physics = world().findSubsystem<PhysicsWorld>()) physics->colliderChanged(*this);
}

void Collider::onCreate() { world().subsystem<PhysicsWorld>().addCollider(*this); }

void Collider::onEnable() { ++activations_; }

} // namespace engine
