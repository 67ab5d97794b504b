/*
 * Keeps a slot with cached shape, bounds and layer for each registered collider, files the live
 * ones in a grid, and answers overlap and cast queries from it. Changes of pose, layer or
 * activation only queue a slot; refresh() brings caches and grid up to date, so code that reads
 * them must call it first. Queries take candidates from the grid, then run exact shape tests. A
 * fixed step moves the bodies, pushes them out of walls, then reports new trigger contacts, in
 * that order. Scratch lists are members shared between calls, so a query must not start inside
 * another.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/PoseWatcher.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

// Penetration below this is left alone, so a body resting on the ground is not nudged forever.
constexpr float kContactSlop = 1e-5f;
// Upper limit on the rounds in resolveContacts: a push out of one wall can press a body into
// another, so each round looks again until nothing moves.
constexpr int kContactPasses = 4;

bool live(const Collider& c) { return c.enabled() && c.object().activeInHierarchy(); }

} // namespace

// Tells the physics world which colliders to refresh when one transform's pose changes.
struct PhysicsWorld::Watch final : PoseWatcher {
    Watch(PhysicsWorld& owner, Transform& watched) : physics(owner), transform(&watched) {}
    // Only queues the slots: a transform moved five times between two refreshes has each of its
    // shapes computed once.
    void poseChanged(Transform&) override {
        for (int slot : slots) physics.markDirty(slot);
    }
    PhysicsWorld& physics;
    Transform* transform;
    std::vector<int> slots;
};

PhysicsWorld::PhysicsWorld(World& world) : Subsystem(world), layers_(world.subsystem<LayerCollisionMatrix>()) {}

PhysicsWorld::~PhysicsWorld() {
    // The transforms hold pointers to these watches, which die with this object, so they are taken
    // off first. The slots are then reset to -1, because addCollider takes a slot of 0 or more for
    // an existing registration.
    for (auto& [t, watch] : watches_) watch->transform->removePoseWatcher(*watch);
    for (Entry& e : entries_)
        if (e.collider) e.collider->slot_ = -1;
    for (RigidBody* b : bodies_)
        if (b) b->slot_ = -1;
}

// --- Settings ---

void PhysicsWorld::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!layers_.ignore(layerA, layerB, ignore))
        Log::warning("ignoreLayerCollision: layers must be 0 to 31, got " + std::to_string(layerA) + " and " +
                     std::to_string(layerB));
}

bool PhysicsWorld::layerCollisionIgnored(int layerA, int layerB) const {
    return isLayer(layerA) && isLayer(layerB) &&
           !layers_.collides(layerA, layerB);
}

bool PhysicsWorld::collides(int layerA, int layerB) const { return layers_.collides(layerA, layerB); }

void PhysicsWorld::setCellSize(float size) {
    refresh();
    grid_.setCellSize(size);
}

// --- Registration ---

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.slot_ >= 0) return;
    int slot;
    if (!freeSlots_.empty()) {
        // Freed slots are used again before the arrays grow, so a slot number identifies a
        // collider only while it is registered; the creation serial is what stays unique.
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(entries_.size());
        entries_.emplace_back();
        // Probes and entries share the slot as their index, so the two arrays must grow together.
        probes_.emplace_back();
        // A collider is registered as its object is made: the grid's room is taken now, not in a
        // later frame that first files it, and so is the candidate lists' (never more than
        // every collider), doubling as they go.
        grid_.reserve(entries_.size());
        if (scratch_.capacity() < entries_.size()) {
            const std::size_t room = std::max(entries_.size(), 2 * scratch_.capacity());
            scratch_.reserve(room);
            nearScratch_.reserve(room);
            ownScratch_.reserve(room);
        }
    }
    Entry& e = entries_[slot];
    e = Entry{};
    e.collider = &collider;
    // Creation order, not activation order: lists keep it even when an object is first
    // activated later.
    e.serial = collider.creationSerial();
    collider.slot_ = slot;
    ++colliderCount_;
    Transform& t = collider.transform();
    // One watch serves all colliders of a transform. operator[] leaves a null pointer for a new
    // key, and only then is a watch made and hooked up.
    auto& watch = watches_[&t];
    if (!watch) {
        watch = std::make_unique<Watch>(*this, t);
        t.addPoseWatcher(*watch);
    }
    watch->slots.push_back(slot);
    markDirty(slot);
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    if (collider.slot_ >= 0 && static_cast<std::size_t>(collider.slot_) < entries_.size() &&
        entries_[collider.slot_].collider == &collider)
        markDirty(collider.slot_);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    int slot = collider.slot_;
    // The entry must point back at this collider, so a repeated removal does nothing. Otherwise
    // the slot would enter freeSlots_ twice and be handed to two colliders.
    if (slot < 0 || static_cast<std::size_t>(slot) >= entries_.size() || entries_[slot].collider != &collider)
        return;
    grid_.remove(slot);
    // Blanking the entry also clears its dirty and refile flags. The slot number may still stand
    // in dirty_ or refile_; refreshDirty skips it there or, if the slot has been taken again,
    // handles the new collider once.
    entries_[slot] = Entry{};
    probes_[slot] = Probe{};
    collider.slot_ = -1;
    freeSlots_.push_back(slot);
    --colliderCount_;
    auto it = watches_.find(&collider.transform());
    // componentDestroyed has already erased the watch when the transform was destroyed before its
    // colliders.
    if (it == watches_.end()) return;
    std::erase(it->second->slots, slot);
    if (it->second->slots.empty()) {
        it->second->transform->removePoseWatcher(*it->second);
        watches_.erase(it);
    }
}

void PhysicsWorld::addBody(RigidBody& body) {
    if (body.slot_ >= 0) return;
    body.slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&body);
}

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(std::count_if(bodies_.begin(), bodies_.end(), [](RigidBody* b) { return b; }));
}

void PhysicsWorld::componentDestroyed(Component& component) {
    if (auto* t = dynamic_cast<Transform*>(&component)) {
        // The transform goes with its object; its colliders follow in the same pass.
        watches_.erase(t);
    } else if (auto* c = dynamic_cast<Collider*>(&component)) {
        removeCollider(*c);
    } else if (auto* b = dynamic_cast<RigidBody*>(&component)) {
        // The place is blanked, not erased, so the slots of the other bodies stay right and loops
        // over bodies_ by index are not shifted; frameEnd closes the gaps.
        if (b->slot_ >= 0 && static_cast<std::size_t>(b->slot_) < bodies_.size() && bodies_[b->slot_] == b)
            bodies_[b->slot_] = nullptr;
        b->slot_ = -1;
    }
}

void PhysicsWorld::layerChanged(Object& object) {
    auto it = watches_.find(&object.transform());
    if (it == watches_.end()) return;
    // Takes the full dirty path, since refreshDirty is where the cached layer is read again and
    // passed to the grid.
    for (int slot : it->second->slots)
        if (entries_[slot].collider) markDirty(slot);
}

void PhysicsWorld::activationChanged(Object& object) {
    // Told as the flags change, before any behaviour runs, so every query (each starts with a
    // refresh) sees the grid as the flags are. Only its place in the grid changes: its cached
    // shape stands.
    auto it = watches_.find(&object.transform());
    if (it == watches_.end()) return;
    for (int slot : it->second->slots) {
        Entry& e = entries_[slot];
        if (!e.collider || e.refile) continue;
        e.refile = true;
        refile_.push_back(slot);
    }
}

void PhysicsWorld::markDirty(int slot) {
    Entry& e = entries_[slot];
    if (e.dirty || !e.collider) return;
    e.dirty = true;
    dirty_.push_back(slot);
}

void PhysicsWorld::refreshDirty() {
    for (int slot : dirty_) {
        Entry& e = entries_[slot];
        if (!e.collider || !e.dirty) continue;
        e.dirty = false;
        e.shape = e.collider->computeShape();
        e.bounds = e.shape.bounds();
        // A pose with infinite or NaN values gives bounds that are not finite. The entry is kept
        // but marked invalid, and the exact tests pass over it until a later change makes it
        // finite again.
        e.valid = isFinite(e.bounds.center) && isFinite(e.bounds.extents);
        e.layer = e.collider->object().layer();
        file(slot, e);
        const bool round = e.valid && e.shape.kind == WorldShape::Kind::Sphere;
        // The probe is the small copy that sphere tests read first. A radius of -1 sends them to
        // the entry instead, because the shape is not a sphere or not valid; a valid sphere of
        // radius 0.5 keeps 0.5.
        probes_[slot] = Probe{e.shape.center, round ? e.shape.radius : -1.0f, e.collider, e.serial};
    }
    dirty_.clear();
    for (int slot : refile_) {
        Entry& e = entries_[slot];
        if (!e.refile) continue;
        e.refile = false;
        // An object switched off and on again between refreshes has a collider that is live and
        // still in the grid, so nothing is done. A slot that was dirty as well has just been filed
        // above and agrees too.
        if (e.collider && live(*e.collider) != grid_.contains(slot)) file(slot, e);
    }
    refile_.clear();
}

void PhysicsWorld::file(int slot, const Entry& e) {
    // Queries never find a collider switched off or of an inactive object; leaving it out of
    // the grid keeps the idle copies of pools, which gather where they were last used, out of
    // every scan, and spares the queries a look at each hit's collider and object.
    if (live(*e.collider))
        grid_.set(slot, e.bounds, e.layer);
    else
        grid_.remove(slot);
}

std::vector<Collider*> PhysicsWorld::collidersOf(const RigidBody& body) const {
    std::vector<Collider*> out;
    collidersOf(body, out);
    return out;
}

void PhysicsWorld::collidersOf(const RigidBody& body, std::vector<Collider*>& out) const {
    body.object().getComponentsInChildren(out);
    // The children may include colliders that belong to another body further down, so each is kept
    // only when this body is the one it is attached to.
    std::erase_if(out, [&](Collider* c) { return !c->enabled() || c->attachedRigidBody() != &body; });
}

// --- Queries ---

bool PhysicsWorld::accepts(const Entry& e, LayerMask mask, QueryTriggers triggers) const {
    return e.valid && accepts(*e.collider, mask, triggers);
}

bool PhysicsWorld::accepts(const Collider& c, LayerMask mask, QueryTriggers triggers) const {
    if (!c.enabled()) return false;
    const Object& o = c.object();
    if (!o.activeInHierarchy() || !mask.contains(o.layer())) return false;
    return !c.isTrigger || hitsTriggers(triggers);
}

bool PhysicsWorld::hitsTriggers(QueryTriggers triggers) const {
    // Ignore gives false, UseGlobal follows queriesHitTriggers_, and other values give true
    // whatever the global setting.
    return triggers != QueryTriggers::Ignore && (triggers != QueryTriggers::UseGlobal || queriesHitTriggers_);
}

void PhysicsWorld::candidates(const Bounds& box, LayerMask mask, std::vector<int>& out) {
    out.clear();
    // With the broadphase off the box plays no part and every filed collider on the mask's layers
    // is handed out, so callers must run their own exact test on what they get.
    if (useBroadphase_)
        grid_.query(box, mask, out);
    else
        grid_.all(mask, out);
}

inline bool PhysicsWorld::touchesSphere(int slot, const WorldShape::QuickSphereTest& sphere) const {
    const Probe& p = probes_[static_cast<std::size_t>(slot)];
    if (p.radius >= 0.0f) return sphere(p.center, p.radius);
    const Entry& e = entries_[static_cast<std::size_t>(slot)];
    return e.collider && e.valid && e.shape.overlapsSphere(sphere.center, sphere.radius);
}

// Feeds test the slots that a cast may meet, cell by cell along the ray; inflate is 0 for rays and
// the radius for sphere casts. test must cope with seeing a slot more than once, and its bound()
// tells how far along a hit still matters.
template <typename Test>
void PhysicsWorld::castCandidates(Vec3 origin, Vec3 direction, float maxDistance, float inflate,
                                  bool nearestOnly, LayerMask mask, Test&& test) {
    std::vector<int>& near = scratch_;
    near.clear();
    if (useBroadphase_) {
        BroadphaseGrid::RayWalk walk = grid_.walk(origin, direction, maxDistance, inflate, mask);
        // Up to 128 colliders the limit is 256 lookups; with 500 it is 1000. It is checked after a
        // cell's candidates are tested, and going over it leads to the full scan below, so no hit
        // is lost.
        const std::size_t budget = std::max<std::size_t>(256, 2 * colliderCount_);
        // A margin for rounding in the entry distances. With a cell edge of 4 it is 0.004: a best
        // hit at 10 ends the walk at a cell entered at 12, while a cell entered at 10.002 is still
        // searched.
        const float slack = 1e-3f * grid_.cellEdge();
        float enter = 0.0f;
        while (grid_.next(walk, near, enter)) {
            // Whatever is first met in this cell or later lies at least this far along.
            if (nearestOnly && test.bound() < enter - slack) return;
            for (int slot : near) test(slot);
            near.clear();
            if (walk.lookups > budget) break;
        }
        if (walk.lookups <= budget) return;
        // A long walk through mostly empty cells: a full scan is cheaper. Already tested
        // colliders are tested again; the tests keep the best or skip repeats.
    }
    near.clear();
    grid_.all(mask, near);
    for (int slot : near) test(slot);
}

void PhysicsWorld::gatherShapes(LayerMask mask, QueryTriggers triggers, std::vector<ShapeEntry>& out) {
    out.clear();
    refresh();
    scratch_.clear();
    grid_.all(mask, scratch_);
    for (int slot : scratch_) {
        const Entry& e = entries_[slot];
        if (e.collider && accepts(e, mask, triggers)) out.push_back({e.shape, e.bounds, e.serial, e.collider});
    }
}

RaycastHit PhysicsWorld::makeHit(const Entry& e, Vec3 point, Vec3 normal, float distance) const {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = e.collider;
    hit.rigidBody = e.collider->attachedRigidBody();
    // With a body the hit names the body's object, not the child that carries the collider;
    // hit.collider still leads to the child.
    hit.object = hit.rigidBody ? &hit.rigidBody->object() : &e.collider->object();
    return hit;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    overlapSphere(center, radius, out, mask, triggers);
    return out;
}

void PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, LayerMask mask,
                                 QueryTriggers triggers) {
    out.clear();
    // The negated comparison refuses a NaN radius along with a negative one; a radius of 0 passes
    // as a point query.
    if (!(radius >= 0.0f) || !isFinite(center)) return;
    refresh();
    const std::size_t n = gatherCandidates(Bounds{center, Vec3(radius)}, mask);
    Found* found = found_.data();
    std::size_t hits = keepTouching(n, WorldShape::QuickSphereTest(center, radius), found);
    // The grid hands out only colliders that are on, on active objects of the mask's layers:
    // what is left, for a query that leaves triggers out, is the trigger flag.
    if (!hitsTriggers(triggers))
        hits = static_cast<std::size_t>(
            std::remove_if(found, found + hits, [](const Found& f) { return f.second->isTrigger; }) - found);
    out.resize(hits);
    if (hits > 16) {
        std::sort(found, found + hits);
        for (std::size_t i = 0; i < hits; ++i) out[i] = found[i].second;
        return;
    }
    // Creation order. For a few, each one's place is the count of those before it, found
    // without branches; no two colliders share a creation serial.
    for (std::size_t i = 0; i < hits; ++i) {
        std::size_t place = 0;
        // Serials 9, 4 and 7 have 2, 0 and 1 smaller ones, so they land in places 2, 0 and 1,
        // giving 4, 7, 9.
        for (std::size_t j = 0; j < hits; ++j) place += static_cast<std::size_t>(found[j].first < found[i].first);
        out[place] = found[i].second;
    }
}

bool PhysicsWorld::checkSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    if (!(radius >= 0.0f) || !isFinite(center)) return false;
    refresh();
    // One at a time: most answers come before every candidate is tested.
    const bool anyTrigger = hitsTriggers(triggers);
    const WorldShape::QuickSphereTest sphere(center, radius);
    bool hit = false;
    const auto test = [&](int slot) {
        hit = touchesSphere(slot, sphere) && (anyTrigger || !probes_[static_cast<std::size_t>(slot)].collider->isTrigger);
        // False ends the visit, so a hit cannot be overwritten by a later miss.
        return !hit;
    };
    if (useBroadphase_)
        grid_.visit(Bounds{center, Vec3(radius)}, mask, test);
    else
        grid_.visitAll(mask, test);
    return hit;
}

// Fills candidates_ with n slots, pads it with kLanes more, and sizes found_ to match.
// keepTouching relies on all of this, so it must follow this call with no collider registered in
// between.
std::size_t PhysicsWorld::gatherCandidates(const Bounds& box, LayerMask mask) {
    // The grid hands out a slot at most once, so the lists never need more room than there
    // are slots (and a group of lanes past the end, which the tests below read and write).
    const std::size_t room = probes_.size();
    if (candidates_.size() < room + kLanes) {
        candidates_.resize(room + kLanes);
        found_.resize(room + kLanes);
    }
    int* slots = candidates_.data();
    std::size_t n = 0;
    if (useBroadphase_) {
        n = grid_.collect(box, mask, slots);
    } else {
        grid_.visitAll(mask, [&](int slot) {
            slots[n++] = slot;
            return true;
        });
    }
    // The padding must be a real probe index, because the lane loop loads whole groups: with 6
    // candidates it also reads places 6 and 7. With no candidates the value is 0 and that loop
    // never runs.
    const int any = n > 0 ? slots[0] : 0;
    for (int k = 0; k < kLanes; ++k) slots[n + static_cast<std::size_t>(k)] = any;
    return n;
}

std::size_t PhysicsWorld::keepTouching(std::size_t n, const WorldShape::QuickSphereTest& sphere, Found* found) const {
    // The first four floats of a probe are copied as one lane vector, so the radius must come
    // right after the three of the centre.
    static_assert(offsetof(Probe, radius) == 3 * sizeof(float), "a probe starts with its sphere");
    const int* slots = candidates_.data();
    const Probe* probes = probes_.data();
    std::size_t hits = 0;
    // Whether a candidate touches is as good as random, and a branch on it would often guess
    // wrong: four are tested at once, and every one is written and kept when it passes.
    for (std::size_t i = 0; i < n; i += kLanes) {
        const Probe* p[kLanes];
        Lanes sphereOf[kLanes];
        for (int k = 0; k < kLanes; ++k) {
            p[k] = probes + slots[i + static_cast<std::size_t>(k)];
            __builtin_memcpy(&sphereOf[k], p[k], sizeof(Lanes));
        }
        // From a centre and radius per lane to one lane vector per axis.
        const Lanes ab = __builtin_shufflevector(sphereOf[0], sphereOf[1], 0, 4, 1, 5);
        const Lanes cd = __builtin_shufflevector(sphereOf[2], sphereOf[3], 0, 4, 1, 5);
        const Lanes abHigh = __builtin_shufflevector(sphereOf[0], sphereOf[1], 2, 6, 3, 7);
        const Lanes cdHigh = __builtin_shufflevector(sphereOf[2], sphereOf[3], 2, 6, 3, 7);
        LaneInts in, sure;
        // Here ab holds ax bx ay by and cd holds cx dx cy dy, so elements 0, 1, 4, 5 give the four
        // x values and 2, 3, 6, 7 the four y values; the High pair gives z and radius the same
        // way.
        sphere.four(__builtin_shufflevector(ab, cd, 0, 1, 4, 5), __builtin_shufflevector(ab, cd, 2, 3, 6, 7),
                    __builtin_shufflevector(abHigh, cdHigh, 0, 1, 4, 5),
                    __builtin_shufflevector(abHigh, cdHigh, 2, 3, 6, 7), in, sure);
        // Drops the padding lanes: with 6 candidates the second group has n - i = 2, so the mask
        // is 3 and only lanes 0 and 1 count.
        const unsigned valid = n - i >= kLanes ? (1u << kLanes) - 1 : (1u << (n - i)) - 1;
        unsigned touching = laneBits(in) & valid;
        // Other shapes, and spheres within a hair of touching: one at a time.
        if (const unsigned ask = ~laneBits(sure) & valid) [[unlikely]] {
            for (int k = 0; k < kLanes; ++k) {
                const unsigned bit = 1u << k;
                if (!(ask & bit)) continue;
                touching &= ~bit;
                if (touchesSphere(slots[i + static_cast<std::size_t>(k)], sphere)) touching |= bit;
            }
        }
        for (int k = 0; k < kLanes; ++k) {
            // Written whether or not it passed; hits moves on only for a pass, so the next
            // candidate overwrites a miss. After the last pass this can write one place beyond the
            // hits, which needs the spare room in found_.
            found[hits] = {p[k]->serial, p[k]->collider};
            hits += (touching >> k) & 1u;
        }
    }
    return hits;
}

namespace {

// Keeps the nearest hit; equal distances go to the older collider.
struct Nearest {
    float best;
    std::uint64_t serial = 0;
    int slot = -1;
    Vec3 point{0.0f}, normal{0.0f};
    float bound() const { return best; }
    void offer(int s, std::uint64_t sr, float t, Vec3 p, Vec3 n) {
        // The first offer is taken even at exactly the maximum distance. After that, a hit at 5 by
        // serial 3 replaces one at 5 by serial 7, and the same collider offered again at the same
        // distance changes nothing.
        if (slot >= 0 && (t > best || (t == best && sr >= serial))) return;
        best = t;
        serial = sr;
        slot = s;
        point = p;
        normal = n;
    }
};

} // namespace

// Shared search of raycast and sphereCast. shapeTest gets the best distance so far as its limit,
// starting at maxDistance, so the reach shrinks with each nearer hit; hit is written only when the
// result is true.
template <typename ShapeTest>
bool PhysicsWorld::castNearest(Vec3 origin, Vec3 d, float maxDistance, float inflate, LayerMask mask,
                               QueryTriggers triggers, RaycastHit& hit, ShapeTest shapeTest) {
    refresh();
    struct Test : Nearest {
        PhysicsWorld* self;
        LayerMask mask;
        QueryTriggers triggers;
        ShapeTest& shapeTest;
        void operator()(int slot) {
            const Entry& e = self->entries_[slot];
            if (!e.collider || !self->accepts(e, mask, triggers)) return;
            float t;
            Vec3 p, n;
            if (shapeTest(e.shape, best, t, p, n)) offer(slot, e.serial, t, p, n);
        }
    } test{{maxDistance}, this, mask, triggers, shapeTest};
    castCandidates(origin, d, maxDistance, inflate, true, mask, test);
    if (test.slot < 0) return false;
    hit = makeHit(entries_[test.slot], test.point, test.normal, test.best);
    return true;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
    Vec3 d = normalizedOrZero(direction);
    // An infinite maxDistance passes, NaN does not. d has length 1, so the t found along it is a
    // distance and not a fraction of direction.
    if (d == kVec3Zero || !isFinite(origin) || !(maxDistance >= 0.0f)) return false;
    return castNearest(origin, d, maxDistance, 0.0f, mask, triggers, hit,
                       [&](const WorldShape& shape, float best, float& t, Vec3& p, Vec3& n) {
                           if (!shape.raycast(origin, d, best, t, n)) return false;
                           p = origin + d * t;
                           return true;
                       });
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, QueryTriggers triggers) {
    Vec3 d = normalizedOrZero(direction);
    if (d == kVec3Zero || !isFinite(origin) || !(maxDistance >= 0.0f) || !(radius >= 0.0f)) return false;
    return castNearest(origin, d, maxDistance, radius, mask, triggers, hit,
                       [&](const WorldShape& shape, float best, float& t, Vec3& p, Vec3& n) {
                           return shape.sphereCast(origin, radius, d, best, t, p, n);
                       });
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                 QueryTriggers triggers) {
    Vec3 d = normalizedOrZero(direction);
    if (d == kVec3Zero || !isFinite(origin) || !(maxDistance >= 0.0f)) return {};
    refresh();
    struct Found {
        float distance;
        std::uint64_t serial;
        int slot;
        Vec3 normal;
    };
    struct Test {
        PhysicsWorld* self;
        Vec3 origin, d;
        float maxDistance;
        LayerMask mask;
        QueryTriggers triggers;
        std::vector<Found> found;
        // With nearestOnly false castCandidates does not stop on this; it is there because the
        // template names it.
        float bound() const { return kInfinity; }
        void operator()(int slot) {
            const Entry& e = self->entries_[slot];
            if (!e.collider || !self->accepts(e, mask, triggers)) return;
            float t;
            Vec3 n;
            if (e.shape.raycast(origin, d, maxDistance, t, n)) found.push_back({t, e.serial, slot, n});
        }
    } test{this, origin, d, maxDistance, mask, triggers, {}};
    castCandidates(origin, d, maxDistance, 0.0f, false, mask, test);
    auto& found = test.found;
    // The serial breaks ties, so two records of one collider, equal in distance and serial, end up
    // side by side; std::unique below removes only neighbours.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.serial < b.serial;
    });
    // A full scan after a long walk may have met some twice.
    found.erase(std::unique(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.slot == b.slot; }),
                found.end());
    std::vector<RaycastHit> hits;
    hits.reserve(found.size());
    for (const Found& f : found) hits.push_back(makeHit(entries_[f.slot], origin + d * f.distance, f.normal, f.distance));
    return hits;
}

// --- Stepping ---

void PhysicsWorld::fixedStep() {
    float dt = world().clock().fixedDeltaTime();
    // The order matters: contacts are solved at the positions integrate has produced, and triggers
    // are judged where the pushes have left the bodies.
    integrate(dt);
    resolveContacts();
    findTriggerEntries();
}

void PhysicsWorld::integrate(float dt) {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        RigidBody* b = bodies_[i];
        if (!b) continue;
        Vec3 acceleration = b->acceleration_, angularAcceleration = b->angularAcceleration_;
        // Taken and cleared before the active check, so what was asked of an inactive body is
        // dropped and not saved up for the step in which it wakes.
        b->acceleration_ = kVec3Zero;
        b->angularAcceleration_ = kVec3Zero;
        auto pendingPosition = std::exchange(b->pendingPosition_, std::nullopt);
        auto pendingRotation = std::exchange(b->pendingRotation_, std::nullopt);
        if (!b->object().activeInHierarchy()) continue;
        Transform& t = b->transform();
        if (!b->isKinematic) {
            if (b->useGravity) acceleration += gravity_;
            // Velocity changes before position: a body at rest under a gravity of -10 with a step
            // of 0.02 reaches -0.2 and already moves by -0.004 in this step, leaving drag aside.
            b->velocity += acceleration * dt;
            // Dividing by 1 + drag * dt shrinks the speed without ever flipping its direction,
            // however large the drag: drag 1 and a step of 0.02 turn 10 into about 9.8. A negative
            // drag counts as 0.
            b->velocity *= 1.0f / (1.0f + std::max(0.0f, b->drag) * dt);
            b->angularVelocity += angularAcceleration * dt;
            b->angularVelocity *= 1.0f / (1.0f + std::max(0.0f, b->angularDrag) * dt);
            for (int axis = 0; axis < 3; ++axis) {
                if (b->constraints.freezePosition[axis]) b->velocity[axis] = 0.0f;
                if (b->constraints.freezeRotation[axis]) b->angularVelocity[axis] = 0.0f;
            }
        }
        // A pending position replaces the velocity's move for this step, and it is the only way a
        // kinematic body is moved here.
        if (pendingPosition)
            t.setPosition(*pendingPosition);
        else if (!b->isKinematic && b->velocity != kVec3Zero)
            t.setPosition(t.position() + b->velocity * dt);
        if (pendingRotation) {
            t.setRotation(*pendingRotation);
        } else if (!b->isKinematic && b->angularVelocity != kVec3Zero) {
            // The length of angularVelocity is in radians per second, while angleAxis is given
            // degrees.
            float radians = glm::length(b->angularVelocity) * dt;
            t.setRotation(angleAxis(radians * kRad2Deg, b->angularVelocity) * t.rotation());
        }
    }
}

void PhysicsWorld::resolveContacts() {
    // Reused lists: a steady game allocates nothing here once they have grown.
    std::vector<int>& near = nearScratch_;
    std::vector<Collider*>& own = ownScratch_;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        RigidBody* b = bodies_[i];
        if (!b || b->isKinematic || !b->object().activeInHierarchy()) continue;
        collidersOf(*b, own);
        // Triggers do not push, and a collider without a slot has no entry to look up below.
        std::erase_if(own, [](Collider* c) { return c->isTrigger || c->slot_ < 0; });
        if (own.empty()) continue;
        Transform& t = b->transform();
        for (int pass = 0; pass < kContactPasses; ++pass) {
            bool moved = false;
            for (Collider* c : own) {
                // Earlier pushes have moved this body, so its cached shapes and bounds are stale
                // until refreshed. The wall loop below does not refresh; it recomputes its own
                // copy of the shape after each push instead.
                refresh();
                const int mine = c->slot_;
                WorldShape shape = entries_[mine].shape;
                candidates(entries_[mine].bounds, touching(entries_[mine].layer), near);
                // Each push changes what the next wall meets, so walls are taken in creation
                // order; otherwise the grid's order would decide where the body ends up.
                std::sort(near.begin(), near.end(),
                          [this](int x, int y) { return entries_[x].serial < entries_[y].serial; });
                for (int slot : near) {
                    if (slot == mine) continue;
                    const Entry& other = entries_[slot];
                    if (!other.collider || !other.valid || !entries_[mine].valid) continue;
                    const Collider& wall = *other.collider;
                    // Only colliders without a rigid body act as walls: two bodies do not push
                    // each other here.
                    if (wall.isTrigger || !live(wall) || wall.attachedRigidBody()) continue;
                    if (!collides(c->object().layer(), wall.object().layer())) continue;
                    Vec3 normal;
                    float depth;
                    if (!shape.penetration(other.shape, normal, depth) || depth <= kContactSlop) continue;
                    Vec3 push = normal * depth;
                    for (int axis = 0; axis < 3; ++axis)
                        if (b->constraints.freezePosition[axis]) push[axis] = 0.0f;
                    // When frozen axes have taken the whole push, the body has not moved and must
                    // not count as moved, or further rounds would be spent on it.
                    if (push == kVec3Zero) continue;
                    t.setPosition(t.position() + push);
                    shape = c->computeShape();
                    float into = glm::dot(b->velocity, normal);
                    // Only the speed into the wall goes: velocity (3, -2, 0) against normal (0, 1,
                    // 0) has into = -2 and becomes (3, 0, 0), so the body slides on. One that is
                    // already leaving keeps its velocity.
                    if (into < 0.0f) b->velocity -= normal * into;
                    moved = true;
                }
            }
            if (!moved) break;
        }
    }
    refresh();
}

void PhysicsWorld::findTriggerEntries() {
    refresh();
    // Kept from step to step with their room: scene code told of an entry below cannot start
    // another step.
    std::vector<Contact>& current = triggerContacts_;
    current.clear();
    std::vector<int>& near = nearScratch_; // the contact search is over: its list is free
    for (std::size_t s = 0; s < entries_.size(); ++s) {
        const Entry& e = entries_[s];
        // Refreshed, the grid holds only the colliders that are on, of active objects: the idle
        // copies of pools are passed over without a look at their colliders.
        if (!e.collider || !e.valid || !grid_.contains(static_cast<int>(s))) continue;
        if (!e.collider->isTrigger || !live(*e.collider)) continue;
        Collider& trigger = *e.collider;
        RigidBody* triggerBody = trigger.attachedRigidBody();
        candidates(e.bounds, touching(e.layer), near);
        for (int slot : near) {
            if (static_cast<std::size_t>(slot) == s) continue;
            const Entry& f = entries_[slot];
            if (!f.collider || !f.valid || !live(*f.collider)) continue;
            Collider& other = *f.collider;
            // A pair of triggers is looked at once, from its older side.
            if (other.isTrigger && f.serial < e.serial) continue;
            RigidBody* otherBody = other.attachedRigidBody();
            // At least one side needs a body, and not the same one: two colliders without bodies,
            // or two parts of one body, do not report an entry.
            if ((!triggerBody && !otherBody) || triggerBody == otherBody) continue;
            if (!collides(trigger.object().layer(), other.object().layer())) continue;
            if (!e.shape.overlaps(f.shape)) continue;
            bool triggerLow = e.serial < f.serial;
            Collider& low = triggerLow ? trigger : other;
            Collider& high = triggerLow ? other : trigger;
            // Ordered by serial, so a pair has the same key whichever side found it. activations_
            // is part of the key: when either value differs from the last step's, the pair counts
            // as new and is reported again.
            Pair key{std::min(e.serial, f.serial), low.activations_, std::max(e.serial, f.serial),
                     high.activations_};
            current.push_back({key, Ref<Collider>(low), Ref<Collider>(high)});
        }
    }
    // touching_ is filled in this order, which the binary search of the next step depends on.
    std::sort(current.begin(), current.end(), [](const Contact& a, const Contact& b) { return a.key < b.key; });
    std::vector<Pair>& now = touchingBefore_;
    now.clear();
    std::vector<const Contact*>& entered = triggerEntered_;
    entered.clear();
    for (const Contact& c : current) {
        now.push_back(c.key);
        // A pair that was touching in the step before is found and passes in silence. One that has
        // parted drops off the list, so meeting again counts as a new entry.
        if (!std::binary_search(touching_.begin(), touching_.end(), c.key)) entered.push_back(&c);
    }
    touching_.swap(now); // the last step's list keeps its room for the next one
    // Comes last: entered points into current, which must not change until the loop ends, and
    // touching_ is already complete when handlers run.
    for (const Contact* c : entered) deliver(*c);
}

void PhysicsWorld::deliver(const Contact& contact) {
    auto bothLive = [&] {
        Collider* a = contact.low.get();
        Collider* b = contact.high.get();
        return a && b && live(*a) && live(*b);
    };
    auto tell = [&](const Ref<Collider>& selfRef, const Ref<Collider>& otherRef) {
        if (!bothLive()) return;
        Collider& self = *selfRef.get();
        std::vector<Ref<Object>> targets{Ref<Object>(self.object())};
        // Behaviours on the body's object are told too when it is not the collider's own; the
        // comparison keeps one object from being told twice.
        if (RigidBody* body = self.attachedRigidBody(); body && &body->object() != &self.object())
            targets.emplace_back(body->object());
        for (const Ref<Object>& target : targets) {
            Object* o = target.get();
            if (!o) continue;
            // Listed before the first call on this object, so a behaviour that a handler adds to
            // it is not told of this entry.
            std::vector<Ref<Behaviour>> behaviours;
            for (Behaviour* b : o->getComponents<Behaviour>()) behaviours.emplace_back(b);
            for (const Ref<Behaviour>& ref : behaviours) {
                // Asked again before each call, as the handler before it may have destroyed or
                // switched off either collider; it also ensures that otherRef is not null when it
                // is dereferenced.
                if (!bothLive()) return;
                if (Behaviour* b = ref.get()) b->onTriggerEnter(*otherRef.get());
            }
        }
    };
    tell(contact.low, contact.high);
    tell(contact.high, contact.low);
}

void PhysicsWorld::frameEnd() {
    refresh();
    grid_.tighten();
    // Closes the gaps left by destroyed bodies and renumbers the rest, as slot_ must equal a
    // body's index for componentDestroyed to find it.
    if (std::find(bodies_.begin(), bodies_.end(), nullptr) != bodies_.end()) {
        std::erase(bodies_, nullptr);
        for (std::size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = static_cast<int>(i);
    }
}

} // namespace engine
