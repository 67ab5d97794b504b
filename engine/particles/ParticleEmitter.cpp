#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/math/Vector.h"
#include "engine/particles/ParticleCollision.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/SweepSnapshot.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

ENGINE_COMPONENT(ParticleEmitter);

void ParticleEmitter::describe(Schema<ParticleEmitter>& s) {
    s.field("capacity", &ParticleEmitter::capacity)
        .field("startLifetime", &ParticleEmitter::startLifetime)
        .field("startSpeed", &ParticleEmitter::startSpeed)
        .field("startSize", &ParticleEmitter::startSize)
        .field("startRotation", &ParticleEmitter::startRotation)
        .field("startColor", &ParticleEmitter::startColor)
        .field("shape", &ParticleEmitter::shape)
        .field("coneAngle", &ParticleEmitter::coneAngle)
        .field("radius", &ParticleEmitter::radius)
        .field("emissionRate", &ParticleEmitter::emissionRate)
        .field("duration", &ParticleEmitter::duration)
        .field("loop", &ParticleEmitter::loop)
        .field("playOnAwake", &ParticleEmitter::playOnAwake)
        .field("gravityModifier", &ParticleEmitter::gravityModifier)
        .field("sizeOverLifetimeEnd", &ParticleEmitter::sizeOverLifetimeEnd)
        .field("collision", &ParticleEmitter::collision)
        .field("collidesWith", &ParticleEmitter::collidesWith)
        .field("radiusScale", &ParticleEmitter::radiusScale)
        .field("bounce", &ParticleEmitter::bounce)
        .field("lifetimeLoss", &ParticleEmitter::lifetimeLoss)
        .field("sendCollisionMessages", &ParticleEmitter::sendCollisionMessages)
        .field("destroyWhenFinished", &ParticleEmitter::destroyWhenFinished)
        .state("liveParticles", [](const ParticleEmitter& e) { return e.particleCount(); })
        .message("Play", &ParticleEmitter::play);
}

namespace {

// Four lanes of the step, loaded and stored from any place in the arrays.
using F4 = float __attribute__((vector_size(16)));
using U4 = std::uint32_t __attribute__((vector_size(16)));

template <typename V, typename T>
inline V load(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Not 0 + f: that would turn a gravity step of -0 into +0.
inline F4 splat(float f) { return F4{f, f, f, f}; }

template <typename V, typename T>
inline void store(T* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

} // namespace

ParticleEmitter::ParticleEmitter() = default;
ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::onCreate() {
    // The buffers are sized once: a later change of capacity is not followed. The records
    // for particles() grow when first asked for.
    const auto n = static_cast<std::size_t>(std::max(0, capacity));
    hot_.reserve(n);
    cold_.reserve(n);
    freeSlots_.reserve(n);
}

void ParticleEmitter::onEnable() {
    world().subsystem<ParticleSystem>().add(*this);
    if (playOnAwake) play();
}

// Only unregisters: live particles and the playing state stay, so they freeze and carry on once
// the emitter is enabled again.
void ParticleEmitter::onDisable() {
    if (auto* system = world().findSubsystem<ParticleSystem>()) system->remove(*this);
}

void ParticleEmitter::play() {
    if (!playing_) cycleTime_ = 0.0f;
    playing_ = true;
    played_ = true;
}

void ParticleEmitter::stop(bool clearParticles) {
    playing_ = false;
    emissionDebt_ = 0.0f;
    if (clearParticles) clearOwn();
}

void ParticleEmitter::changing() {
    recordsFresh_ = false;
    if (!keep_) return;
    std::vector<Particle>* out = keep_;
    keep_ = nullptr;
    getParticles(*out);
}

void ParticleEmitter::keepSize(std::size_t i) {
    if (!(hot_.slot[i] & kStoredSize)) storeSize(i, sizeOf(i));
}

void ParticleEmitter::storeSize(std::size_t i, float size) {
    cold_[hot_.slot[i] & kSlotBits].size = size;
    hot_.slot[i] |= kStoredSize;
}

void ParticleEmitter::record(std::size_t i, Particle& p) const {
    // Field by field into place: a record built aside and copied stalls on the copy.
    const Cold& c = cold_[hot_.slot[i] & kSlotBits];
    p.position = hot_.position(i);
    p.velocity = hot_.velocity(i);
    p.remainingLifetime = hot_.remainingLifetime[i];
    p.startLifetime = hot_.startLifetime[i];
    p.startSize = hot_.startSize[i];
    p.size = sizeOf(i);
    p.rotation = c.rotation;
    p.color = c.color;
    p.id = c.id;
}

void ParticleEmitter::write(std::size_t i, const Particle& p) {
    hot_.setPosition(i, p.position);
    hot_.setVelocity(i, p.velocity);
    hot_.remainingLifetime[i] = p.remainingLifetime;
    hot_.startLifetime[i] = p.startLifetime;
    hot_.startSize[i] = p.startSize;
    hot_.slot[i] |= kStoredSize;
    Cold& c = cold_[hot_.slot[i] & kSlotBits];
    c.size = p.size;
    c.rotation = p.rotation;
    c.color = p.color;
    c.id = p.id;
}

std::uint32_t ParticleEmitter::takeSlot() {
    if (!freeSlots_.empty()) {
        const std::uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }
    cold_.emplace_back();
    return static_cast<std::uint32_t>(cold_.size() - 1);
}

void ParticleEmitter::clearOwn() {
    changing();
    hot_.clear();
    // With nobody left every slot is free: start afresh, in order.
    cold_.clear();
    freeSlots_.clear();
}

void ParticleEmitter::removeDead() {
    // The dead are few: the live runs between them move down whole.
    const std::size_t n = hot_.size();
    const float* life = hot_.remainingLifetime.data();
    auto liveUntil = [&](std::size_t i) {
        while (i < n && !(life[i] <= 0.0f)) ++i;
        return i;
    };
    std::size_t i = liveUntil(0);
    if (i == n) return;
    std::size_t kept = i;
    while (i < n) {
        releaseSlot(hot_.slot[i]);
        const std::size_t end = liveUntil(i + 1);
        hot_.moveDown(i + 1, end, kept);
        kept += end - (i + 1);
        i = end;
    }
    hot_.resize(kept);
    if (kept == 0) clearOwn();
}

Particle ParticleEmitter::makeParticle() const {
    Random& rng = Random::global();
    Vec3 localPosition{0.0f};
    Vec3 localDirection = kVec3Forward;
    switch (shape) {
    case EmitterShape::Point: break;
    case EmitterShape::Cone: {
        float angle = rng.range(0.0f, coneAngle);
        float around = rng.range(0.0f, 360.0f);
        // The inner turn tilts forward by up to coneAngle, the outer one spins the result about
        // the cone's axis; in the other order the spin would leave forward unchanged.
        localDirection = angleAxis(around, kVec3Forward) * (angleAxis(angle, kVec3Right) * kVec3Forward);
        if (radius > 0.0f) {
            Vec2 disc = rng.insideUnitCircle() * radius;
            localPosition = {disc.x, disc.y, 0.0f};
        }
        break;
    }
    case EmitterShape::Sphere:
        localDirection = rng.onUnitSphere();
        localPosition = localDirection * (radius * rng.value());
        break;
    case EmitterShape::Circle: {
        Vec2 disc = rng.insideUnitCircle();
        Vec3 flat{disc.x, 0.0f, disc.y};
        localDirection = normalizedOrZero(flat);
        // A sample at the disc's centre has no outward direction and would leave the particle
        // without velocity.
        if (localDirection == Vec3(0.0f)) localDirection = kVec3Forward;
        localPosition = flat * radius;
        break;
    }
    }
    // The emitter's current pose turns the shape into world space at emission time.
    const Transform& t = transform();
    Particle p;
    p.position = t.transformPoint(localPosition);
    p.velocity = t.transformDirection(localDirection) * startSpeed;
    p.startLifetime = startLifetime;
    p.remainingLifetime = startLifetime;
    p.startSize = startSize;
    p.size = startSize;
    p.rotation = startRotation;
    p.color = startColor;
    return p;
}

bool ParticleEmitter::pushParticle(Particle p) {
    if (static_cast<int>(hot_.size()) >= capacity) return false;
    changing();
    p.id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    const std::size_t i = hot_.size();
    hot_.resize(i + 1);
    hot_.slot[i] = takeSlot();
    write(i, p);
    return true;
}

void ParticleEmitter::emit(int count) {
    for (int i = 0; i < count; ++i)
        if (!pushParticle(makeParticle())) return;
}

void ParticleEmitter::emit(const EmitParams& params, int count) {
    if ((params.hasPosition && !isFinite(params.position)) || (params.hasVelocity && !isFinite(params.velocity))) {
        if (!warnedNonFinite_) {
            Log::warning("Particle emission on " + object().name() + " with a position or velocity that is not a number was dropped");
            warnedNonFinite_ = true;
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        Particle p = makeParticle();
        if (params.hasPosition) p.position = params.position;
        if (params.hasVelocity) p.velocity = params.velocity;
        if (params.hasStartSize) p.startSize = p.size = params.startSize;
        if (params.hasStartLifetime) p.startLifetime = p.remainingLifetime = params.startLifetime;
        if (!pushParticle(p)) return;
    }
}

int ParticleEmitter::getParticles(Particle* buffer, int size) const {
    const int n = std::max(0, std::min(size, particleCount()));
    for (int i = 0; i < n; ++i) record(static_cast<std::size_t>(i), buffer[i]);
    return n;
}

int ParticleEmitter::getParticles(std::vector<Particle>& buffer) const {
    return getParticles(buffer.data(), static_cast<int>(buffer.size()));
}

const std::vector<Particle>& ParticleEmitter::particles() const {
    if (!recordsFresh_) {
        records_.resize(hot_.size());
        getParticles(records_);
        recordsFresh_ = true;
    }
    return records_;
}

void ParticleEmitter::setParticles(const Particle* buffer, int n) {
    n = std::clamp(n, 0, particleCount());
    changing();
    const auto count = static_cast<std::size_t>(n), live = hot_.size();
    if (count == live) {
        // Every particle is written: they take the first slots in live order, so later reads
        // of their cold part run in order too.
        cold_.resize(count);
        freeSlots_.clear();
        for (std::size_t i = 0; i < count; ++i) hot_.slot[i] = static_cast<std::uint32_t>(i);
    }
    // Written-back particles with no lifetime left are gone now, not at the next step:
    // at time scale 0 there is no next step. One pass writes and closes up behind them.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < live; ++i) {
        const float remaining = i < count ? buffer[i].remainingLifetime : hot_.remainingLifetime[i];
        if (remaining <= 0.0f) {
            releaseSlot(hot_.slot[i]);
            continue;
        }
        if (kept != i) hot_.slot[kept] = hot_.slot[i];
        if (i < count)
            write(kept, buffer[i]);
        else if (kept != i)
            hot_.move(i, kept);
        ++kept;
    }
    hot_.resize(kept);
    if (kept == 0) clearOwn();
}

void ParticleEmitter::retire(std::span<const int> indices) {
    changing();
    for (int i : indices)
        if (i >= 0 && i < particleCount()) hot_.remainingLifetime[static_cast<std::size_t>(i)] = 0.0f;
    removeDead();
}

void ParticleEmitter::clear(bool withChildren) {
    clearOwn();
    if (!withChildren) return;
    // Into a kept list: markers are cleared every frame and must not allocate.
    object().getComponentsInChildren(below_, true);
    for (ParticleEmitter* e : below_)
        if (e != this) e->clearOwn();
}

int ParticleEmitter::getCollisionEvents(const Object& other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (const auto& e : events_)
        if (e.object == &other) out.push_back(e.event);
    return static_cast<int>(out.size());
}

void ParticleEmitter::simulate(float dt) {
    events_.clear();
    if (dt <= 0.0f) return;
    if (playing_) {
        cycleTime_ += dt;
        if (emissionRate > 0.0f) {
            emissionDebt_ += emissionRate * dt;
            int whole = static_cast<int>(emissionDebt_);
            emissionDebt_ -= static_cast<float>(whole);
            emit(whole);
        }
        if (!loop && cycleTime_ >= duration) playing_ = false;
        else if (loop && duration > 0.0f && cycleTime_ >= duration) cycleTime_ = std::fmod(cycleTime_, duration);
    }
    const PhysicsWorld* physics = world().findSubsystem<PhysicsWorld>();
    const Vec3 gravityStep = (physics ? physics->gravity() : PhysicsWorld::kDefaultGravity) * gravityModifier * dt;
    changing();
    // The step leaves every size to follow from this; a size is worked out when read.
    sizeGrowth_ = sizeOverLifetimeEnd - 1.0f;
    sizeChanges_ = sizeOverLifetimeEnd != 1.0f;
    if (collision)
        advanceColliding(dt, gravityStep);
    else
        advance<false>(dt, gravityStep);
}

// One pass that moves every particle and closes up behind the dead, keeping live order. It
// goes a group at a time, and particle by particle only through a group where one dies. With
// KeepFrom each kept particle's position before the step goes to from_ as well.
template <bool KeepFrom>
void ParticleEmitter::advance(float dt, Vec3 gravityStep) {
    const std::size_t n = hot_.size();
    float* const x = hot_.x.data();
    float* const y = hot_.y.data();
    float* const z = hot_.z.data();
    float* const vx = hot_.vx.data();
    float* const vy = hot_.vy.data();
    float* const vz = hot_.vz.data();
    float* const life = hot_.remainingLifetime.data();
    float* const startLife = hot_.startLifetime.data();
    float* const startSize = hot_.startSize.data();
    std::uint32_t* const slot = hot_.slot.data();
    if constexpr (KeepFrom) from_.resize(n);
    float* const fromX = from_.x.data();
    float* const fromY = from_.y.data();
    float* const fromZ = from_.z.data();
    std::size_t kept = 0;
    // Adding the zero step of gravity is kept: it turns a velocity of -0 into +0.
    auto one = [&](std::size_t i) {
        const float remaining = life[i] - dt;
        if (remaining <= 0.0f) {
            releaseSlot(slot[i]);
            return;
        }
        const float u = vx[i] + gravityStep.x, v = vy[i] + gravityStep.y, w = vz[i] + gravityStep.z;
        if constexpr (KeepFrom) fromX[kept] = x[i], fromY[kept] = y[i], fromZ[kept] = z[i];
        x[kept] = x[i] + u * dt, y[kept] = y[i] + v * dt, z[kept] = z[i] + w * dt;
        vx[kept] = u, vy[kept] = v, vz[kept] = w;
        life[kept] = remaining;
        startLife[kept] = startLife[i];
        startSize[kept] = startSize[i];
        slot[kept] = slot[i] & kSlotBits;
        ++kept;
    };
    // Four particles at a time, on four-lane vectors: the same operations, lane by lane, as
    // one() does, so the results are the same to the bit.
    const F4 gx = splat(gravityStep.x), gy = splat(gravityStep.y), gz = splat(gravityStep.z), step = splat(dt);
    const U4 slotBits{kSlotBits, kSlotBits, kSlotBits, kSlotBits};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const F4 remaining = load<F4>(life + i) - step;
        const auto dies = remaining <= F4{};
        if (dies[0] | dies[1] | dies[2] | dies[3]) {
            for (std::size_t k = 0; k < 4; ++k) one(i + k);
            continue;
        }
        // The whole group is read before it is written: it may move down onto itself.
        const F4 u = load<F4>(vx + i) + gx, v = load<F4>(vy + i) + gy, w = load<F4>(vz + i) + gz;
        const F4 ox = load<F4>(x + i), oy = load<F4>(y + i), oz = load<F4>(z + i);
        const F4 nx = ox + u * step, ny = oy + v * step, nz = oz + w * step;
        const F4 sl = load<F4>(startLife + i), ss = load<F4>(startSize + i);
        const U4 s = load<U4>(slot + i) & slotBits;
        if constexpr (KeepFrom) store(fromX + kept, ox), store(fromY + kept, oy), store(fromZ + kept, oz);
        store(x + kept, nx), store(y + kept, ny), store(z + kept, nz);
        store(vx + kept, u), store(vy + kept, v), store(vz + kept, w);
        store(life + kept, remaining), store(startLife + kept, sl), store(startSize + kept, ss);
        store(slot + kept, s);
        kept += 4;
    }
    for (; i < n; ++i) one(i);
    hot_.resize(kept);
    if constexpr (KeepFrom) from_.resize(kept);
    if (kept == 0) clearOwn();
}

// The same, then each particle's move swept against the colliders, in live order. A hit does
// not depend on the particles after it, so the sweeps can wait for the whole step.
void ParticleEmitter::advanceColliding(float dt, Vec3 gravityStep) {
    const SweepSnapshot* nearby = hot_.empty() ? nullptr : snapshotNearby();
    advance<true>(dt, gravityStep);
    const std::size_t n = hot_.size();
    bool anyDies = false;
    for (std::size_t i = 0; i < n; ++i) {
        const float remaining = hot_.remainingLifetime[i];
        const float size = sizeAfterStep(hot_.startSize[i], hot_.startLifetime[i], remaining, sizeGrowth_, sizeChanges_);
        const Vec3 from = from_.position(i);
        const float radius = std::max(0.0f, size * 0.5f * radiusScale);
        // Most moves end far from every collider: one look at the copy's map settles them.
        if (nearby && nearby->clearOfSweep(from, hot_.position(i), radius)) continue;
        collide(i, size, radius, from, nearby);
        anyDies |= hot_.remainingLifetime[i] <= 0.0f;
    }
    if (anyDies) removeDead();
}

const SweepSnapshot* ParticleEmitter::snapshotNearby() {
    // The sweeps query the current world, as sweepParticle does.
    World* current = World::currentOrNull();
    if (!current) return nullptr;
    PhysicsWorld& physics = current->subsystem<PhysicsWorld>();
    // Copying the colliders costs about as much as a few sweeps through the world each.
    if (hot_.size() * 2 < physics.colliderCount(collidesWith)) return nullptr;
    if (!nearby_) nearby_ = std::make_unique<SweepSnapshot>();
    nearby_->take(physics, collidesWith, hot_.size());
    return nearby_.get();
}

void ParticleEmitter::collide(std::size_t i, float size, float particleRadius, Vec3 from, const SweepSnapshot* nearby) {
    ParticleHit hit;
    const Vec3 to = hot_.position(i);
    const bool found = nearby ? nearby->sweep(from, to, particleRadius, hit)
                              : sweepParticle(from, to, particleRadius, collidesWith, hit);
    if (!found) return;
    const Vec3 velocity = hot_.velocity(i);
    events_.push_back({ParticleCollisionEvent{hit.point, hit.normal, velocity, hit.collider}, hit.object});
    hot_.setPosition(i, hit.point + hit.normal * particleRadius);
    hot_.setVelocity(i, reflect(velocity, hit.normal) * bounce);
    hot_.remainingLifetime[i] -= hot_.startLifetime[i] * lifetimeLoss;
    // Its size came from the lifetime it had before the hit.
    storeSize(i, size);
}

} // namespace engine
