#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"
#include "engine/physics/BroadphaseGrid.h"
#include "engine/physics/LayerCollisionMatrix.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class Collider;
class RigidBody;
class Transform;

// The world's physics: every collider and rigid body of live objects, the queries over them,
// and at each physics step the integration of bodies, their push-out from static colliders and
// the trigger entries. Get it with world.subsystem<PhysicsWorld>() (game code: the Physics
// facade).
//
// Queries see the poses as they are at the moment of the query: the grid is refreshed from the
// colliders whose pose or shape changed since the last query. It holds only the colliders that
// are on, of active objects, so idle pooled copies cost a query nothing: colliders switched
// off, or on inactive objects, are never found. The object's layer must be in the query's mask.
// Lists come in collider creation order; ray hits in order of distance. A ray (or cast sphere)
// that starts inside a volume does not hit that volume.
//
// Trigger entries: after each physics step, every pair of live colliders that overlap, of which
// at least one is a trigger, at least one has a rigid body (dynamic or kinematic, also on a
// parent), and whose layers collide, and that did not overlap at the previous step, is
// reported once: each side's object (and the body's object, when the collider sits on a child
// of it) has onTriggerEnter(other collider) called on every behaviour, enabled or not. Switching
// a collider on, or activating its object, starts new contacts. A collider switched off, or an
// object deactivated or destroyed, during those calls gets no further calls in that step.
class PhysicsWorld final : public Subsystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // Settings. Gravity also pulls the particles of emitters with a gravity modifier.
    static constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};
    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 gravity) { gravity_ = gravity; }
    // What QueryTriggers::UseGlobal means; starts true.
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    // The layer-pair matrix for trigger entries and solid contacts (queries use their masks);
    // it is the world's LayerCollisionMatrix.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool layerCollisionIgnored(int layerA, int layerB) const;
    // Grid cell edge; about one to two times the common collider's diameter works best.
    float cellSize() const { return grid_.cellSize(); }
    void setCellSize(float size);
    // Off: every query tests every collider. The grid is measured against this.
    bool usesBroadphase() const { return useBroadphase_; }
    void setUseBroadphase(bool use) { useBroadphase_ = use; }

    // Queries.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask = LayerMask::all(),
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The same into a caller's list (cleared first), for hot paths.
    void overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask = LayerMask::all(),
                       QueryTriggers triggers = QueryTriggers::UseGlobal);
    bool checkSphere(Vec3 center, float radius, LayerMask mask = LayerMask::all(),
                     QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The nearest hit; a zero direction hits nothing.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                 LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every collider the ray meets, once each, nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                       LayerMask mask = LayerMask::all(),
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The first collider a sphere of `radius` meets moving from origin along direction.
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                    LayerMask mask = LayerMask::all(), QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Live colliders that move with the body (on its object or below it, nearest body first).
    std::vector<Collider*> collidersOf(const RigidBody& body) const;
    void collidersOf(const RigidBody& body, std::vector<Collider*>& out) const;
    std::size_t colliderCount() const { return colliderCount_; }
    // Of the mask's layers, switched on and on active objects (as of the last query).
    std::size_t colliderCount(LayerMask mask) const { return grid_.count(mask); }

    // A collider's shape as the queries test it, for a caller that runs many tests at once.
    struct ShapeEntry {
        WorldShape shape;
        Bounds bounds;
        std::uint64_t serial = 0; // the query order: older first on ties
        Collider* collider = nullptr;
    };
    // Every collider of the mask's layers that a query with these triggers would find now.
    void gatherShapes(LayerMask mask, QueryTriggers triggers, std::vector<ShapeEntry>& out);
    std::size_t bodyCount() const;

    // Called by the components.
    void addCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void addBody(RigidBody& body);

    // Frame hooks.
    void fixedStep() override;
    void frameEnd() override;
    void componentDestroyed(Component& component) override;
    void layerChanged(Object& object) override;
    void activationChanged(Object& object) override;

private:
    std::vector<int> nearScratch_;
    std::vector<Collider*> ownScratch_;
    struct Entry {
        Collider* collider = nullptr;
        std::uint64_t serial = 0;
        WorldShape shape;
        Bounds bounds;
        int layer = 0;      // the object's, as filed in the grid
        bool valid = false; // a finite shape; a broken pose takes part in nothing
        bool dirty = false;
        bool refile = false; // it or its object was switched on or off: in or out of the grid
    };
    // What an overlap test reads of a slot, packed apart from the entry: the sphere of a
    // sphere collider with a valid pose (a negative radius for every other slot), and what a
    // hit hands out.
    struct Probe {
        Vec3 center{0.0f};
        float radius = -1.0f;
        Collider* collider = nullptr;
        std::uint64_t serial = 0;
    };
    struct Watch;
    using Found = std::pair<std::uint64_t, Collider*>;
    struct Pair {
        std::uint64_t lowSerial, lowActivation, highSerial, highActivation;
        friend auto operator<=>(const Pair&, const Pair&) = default;
    };
    struct Contact {
        Pair key;
        Ref<Collider> low, high;
    };

    void markDirty(int slot);
    // Every query starts here; most find nothing to do.
    void refresh() {
        if (!dirty_.empty() || !refile_.empty()) refreshDirty();
    }
    void refreshDirty();
    // Puts a slot in the grid with its cached bounds while its collider is on and its object
    // active, takes it out while not.
    void file(int slot, const Entry& e);
    void removeCollider(Collider& collider);
    bool accepts(const Entry& e, LayerMask mask, QueryTriggers triggers) const;
    bool accepts(const Collider& c, LayerMask mask, QueryTriggers triggers) const;
    // Whether a query with these triggers finds trigger volumes.
    bool hitsTriggers(QueryTriggers triggers) const;
    // The exact overlap test of a slot's shape with a sphere.
    bool touchesSphere(int slot, const WorldShape::QuickSphereTest& sphere) const;
    // The candidates of an overlap test into candidates_ (followed by copies of the first up
    // to a group of lanes); gives how many.
    std::size_t gatherCandidates(const Bounds& box, LayerMask mask);
    // Writes to found the serial and collider of each candidate that meets the sphere, in
    // candidate order; gives how many.
    std::size_t keepTouching(std::size_t n, const WorldShape::QuickSphereTest& sphere, Found* found) const;
    bool collides(int layerA, int layerB) const;
    // Candidate slots of the mask's layers near a box: from the grid, or every collider of a
    // layer when that is cheaper.
    void candidates(const Bounds& box, LayerMask mask, std::vector<int>& out);
    // The layers whose colliders may touch one of `layer`.
    LayerMask touching(int layer) const { return LayerMask{layers_.row(layer)}; }
    template <typename Test>
    void castCandidates(Vec3 origin, Vec3 direction, float maxDistance, float inflate, bool nearestOnly,
                        LayerMask mask, Test&& test);
    // The nearest hit of a cast along unit d, a ray or a sphere inflated by `inflate`:
    // shapeTest(shape, maxDistance, distance, point, normal) asks one collider's shape.
    template <typename ShapeTest>
    bool castNearest(Vec3 origin, Vec3 d, float maxDistance, float inflate, LayerMask mask, QueryTriggers triggers,
                     RaycastHit& hit, ShapeTest shapeTest);
    RaycastHit makeHit(const Entry& e, Vec3 point, Vec3 normal, float distance) const;

    void integrate(float dt);
    void resolveContacts();
    void findTriggerEntries();
    void deliver(const Contact& contact);

    Vec3 gravity_ = kDefaultGravity;
    bool queriesHitTriggers_ = true;
    bool useBroadphase_ = true;
    LayerCollisionMatrix& layers_;

    std::vector<Entry> entries_;
    std::vector<Probe> probes_; // beside entries_
    std::vector<int> freeSlots_;
    std::vector<int> dirty_;
    std::vector<int> refile_;
    std::size_t colliderCount_ = 0;
    std::unordered_map<const Transform*, std::unique_ptr<Watch>> watches_;
    BroadphaseGrid grid_;

    std::vector<RigidBody*> bodies_; // registration order; null once destroyed
    std::vector<Pair> touching_;     // sorted, from the last step
    // The trigger search's lists, kept with their room: this step's contacts, the step before's
    // pairs, the contacts that are new.
    std::vector<Contact> triggerContacts_;
    std::vector<Pair> touchingBefore_;
    std::vector<const Contact*> triggerEntered_;
    std::vector<int> scratch_;
    // Overlap tests: the candidates, and the serial and collider of those that touch.
    std::vector<int> candidates_;
    std::vector<Found> found_;
};

} // namespace engine
