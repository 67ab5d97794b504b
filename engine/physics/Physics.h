#pragma once
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/math/Math.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Declarations are enough, since only pointers to these types appear here.
class Collider;
class PhysicsWorld;

// Game code's door to the physics of the current world (see PhysicsWorld for the rules).
// Without a world every query finds nothing and writes an error line.
class Physics {
public:
    // Every layer: no layer is set aside from queries.
    static LayerMask defaultLayers() { return LayerMask::all(); }

    static std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::all(),
                                                QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The same into a caller's list (cleared first), for hot paths.
    static void overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                              LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool checkSphere(Vec3 center, float radius, LayerMask mask = LayerMask::all(),
                            QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Whether the ray hits anything.
    static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, LayerMask mask = LayerMask::all(),
                        QueryTriggers triggers = QueryTriggers::UseGlobal);
    static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                              LayerMask mask = LayerMask::all(),
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, LayerMask mask = LayerMask::all(),
                           QueryTriggers triggers = QueryTriggers::UseGlobal);

    static Vec3 gravity();
    static void setGravity(Vec3 gravity);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    // Works both ways round, so the order of the layers doesn't matter. Layers outside 0 to 31
    // change nothing.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);

private:
    // Null when there is no current world.
    static PhysicsWorld* world();
};

} // namespace engine
