/*
 * Sweeps one particle step through the physics queries, as a sphere when it has a radius and as a
 * ray otherwise, and reports the collider met.
 */
#include "engine/particles/ParticleCollision.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

bool sweepParticle(Vec3 from, Vec3 to, float radius, LayerMask mask, ParticleHit& hit) {
    Vec3 path = to - from;
    float length = glm::length(path);
    // A step of zero length has no direction; dividing by it would give NaN.
    if (length <= 0.0f) return false;
    RaycastHit ray;
    bool found = radius > 0.0f ? Physics::sphereCast(from, radius, path / length, ray, length, mask, QueryTriggers::Ignore)
                               : Physics::raycast(from, path / length, ray, length, mask, QueryTriggers::Ignore);
    if (!found || !ray.collider) return false;
    hit.point = ray.point;
    hit.normal = ray.normal;
    hit.collider = ray.collider;
    hit.object = &ray.collider->object();
    return true;
}

} // namespace engine
