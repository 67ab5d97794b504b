#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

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

ParticleEmitter::ParticleEmitter() = default;
ParticleEmitter::~ParticleEmitter() = default;

void ParticleEmitter::onCreate() {
    // The buffer is sized once: a later change of capacity is not followed.
    particles_.reserve(static_cast<std::size_t>(std::max(0, capacity)));
}

void ParticleEmitter::onEnable() {
    world().subsystem<ParticleSystem>().add(*this);
    if (playOnAwake) play();
}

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
    if (clearParticles) particles_.clear();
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
    if (static_cast<int>(particles_.size()) >= capacity) return false;
    p.id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    particles_.push_back(p);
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
    int n = std::min(size, particleCount());
    std::copy_n(particles_.begin(), std::max(0, n), buffer);
    return std::max(0, n);
}

int ParticleEmitter::getParticles(std::vector<Particle>& buffer) const {
    return getParticles(buffer.data(), static_cast<int>(buffer.size()));
}

void ParticleEmitter::setParticles(const Particle* buffer, int n) {
    n = std::clamp(n, 0, particleCount());
    std::copy_n(buffer, n, particles_.begin());
    // Written-back particles with no lifetime left are gone now, not at the next step:
    // at time scale 0 there is no next step.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

void ParticleEmitter::clear(bool withChildren) {
    particles_.clear();
    if (!withChildren) return;
    // Into a kept list: markers are cleared every frame and must not allocate.
    object().getComponentsInChildren(below_, true);
    for (ParticleEmitter* e : below_)
        if (e != this) e->particles_.clear();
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
    const bool sizeChanges = sizeOverLifetimeEnd != 1.0f;
    if (collision)
        advance<true>(dt, gravityStep, sizeChanges);
    else
        advance<false>(dt, gravityStep, sizeChanges);
}

// One pass that moves every particle and closes up behind the dead, keeping live order.
template <bool Collide>
void ParticleEmitter::advance(float dt, Vec3 gravityStep, bool sizeChanges) {
    Particle* data = particles_.data();
    const std::size_t n = particles_.size();
    const float sizeGrowth = sizeOverLifetimeEnd - 1.0f;
    const SweepSnapshot* nearby = nullptr;
    if constexpr (Collide) nearby = n > 0 ? snapshotNearby() : nullptr;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Particle& p = data[i];
        const float remaining = p.remainingLifetime - dt;
        if (remaining <= 0.0f) continue;
        // Adding the zero step is kept: it turns a velocity of -0 into +0.
        const Vec3 velocity = p.velocity + gravityStep;
        const Vec3 from = p.position;
        const Vec3 position = from + velocity * dt;
        float size;
        // At a constant size the factor is exactly 1 whenever the age is a number.
        if (sizeChanges || !std::isfinite(remaining)) {
            float age = p.startLifetime > 0.0f ? 1.0f - remaining / p.startLifetime : 1.0f;
            size = p.startSize * (1.0f + sizeGrowth * std::clamp(age, 0.0f, 1.0f));
        } else {
            size = p.startSize;
        }
        // The record is moved down before the new values go in: reading back fields just
        // written stalls the copy.
        Particle& q = data[kept];
        if (kept != i) q = p;
        q.remainingLifetime = remaining;
        q.velocity = velocity;
        q.position = position;
        q.size = size;
        if constexpr (Collide) {
            collide(q, from, nearby);
            if (q.remainingLifetime <= 0.0f) continue;
        }
        ++kept;
    }
    particles_.resize(kept);
}

const SweepSnapshot* ParticleEmitter::snapshotNearby() {
    // The sweeps query the current world, as sweepParticle does.
    World* current = World::currentOrNull();
    if (!current) return nullptr;
    PhysicsWorld& physics = current->subsystem<PhysicsWorld>();
    // Copying the colliders costs about as much as a few sweeps through the world each.
    if (particles_.size() * 2 < physics.colliderCount(collidesWith)) return nullptr;
    if (!nearby_) nearby_ = std::make_unique<SweepSnapshot>();
    nearby_->take(physics, collidesWith);
    return nearby_.get();
}

void ParticleEmitter::collide(Particle& p, Vec3 from, const SweepSnapshot* nearby) {
    ParticleHit hit;
    float particleRadius = std::max(0.0f, p.size * 0.5f * radiusScale);
    const bool found = nearby ? nearby->sweep(from, p.position, particleRadius, hit)
                              : sweepParticle(from, p.position, particleRadius, collidesWith, hit);
    if (!found) return;
    events_.push_back({ParticleCollisionEvent{hit.point, hit.normal, p.velocity, hit.collider}, hit.object});
    p.position = hit.point + hit.normal * particleRadius;
    p.velocity = reflect(p.velocity, hit.normal) * bounce;
    p.remainingLifetime -= p.startLifetime * lifetimeLoss;
}

} // namespace engine
