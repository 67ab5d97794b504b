/*
 * Forwards static physics calls to the PhysicsWorld subsystem of the current world. Each call
 * looks the world up afresh through world(), so no pointer is kept here and a call made after a
 * change of world reaches the new one. When there is no current world, world() logs an error and
 * returns null, and the caller falls back to a value of its own: an empty list, false, zero
 * gravity, or no action for a setter.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

PhysicsWorld* Physics::world() {
    World* w = World::currentOrNull();
    if (!w) {
        Log::error("Physics used without a world");
        return nullptr;
    }
    return &w->subsystem<PhysicsWorld>();
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* p = world();
    return p ? p->overlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}

void Physics::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                            QueryTriggers triggers) {
    // Cleared before the lookup, so a list reused from an earlier call holds no old colliders when
    // there is no world.
    out.clear();
    if (PhysicsWorld* p = world()) p->overlapSphere(center, radius, out, mask, triggers);
}

bool Physics::checkSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* p = world();
    return p && p->checkSphere(center, radius, mask, triggers);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    PhysicsWorld* p = world();
    // The null test comes first: without a world the result is false and hit keeps whatever the
    // caller had in it.
    return p && p->raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers) {
    return raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
    RaycastHit hit;
    // Runs the full nearest-hit search and drops the details, so it does not stop at the first
    // collider found.
    return raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                            QueryTriggers triggers) {
    PhysicsWorld* p = world();
    return p ? p->raycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* p = world();
    return p && p->sphereCast(origin, radius, direction, hit, maxDistance, mask, triggers);
}

Vec3 Physics::gravity() {
    PhysicsWorld* p = world();
    return p ? p->gravity() : kVec3Zero;
}

void Physics::setGravity(Vec3 gravity) {
    if (PhysicsWorld* p = world()) p->setGravity(gravity);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* p = world();
    // Without a world this answers true, unlike the other yes-or-no calls here, which answer
    // false.
    return !p || p->queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* p = world()) p->setQueriesHitTriggers(hit);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* p = world()) p->ignoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* p = world();
    return p && p->layerCollisionIgnored(layerA, layerB);
}

} // namespace engine
