#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/io/log/Log.h"
#include "engine/particles/ParticleCollision.h"
#include "engine/particles/ParticleSystem.h"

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
        .message("Play", &ParticleEmitter::play);
}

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
    auto finite = [](Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if ((params.hasPosition && !finite(params.position)) || (params.hasVelocity && !finite(params.velocity))) {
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
    for (ParticleEmitter* e : object().getComponentsInChildren<ParticleEmitter>(true))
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
    Vec3 gravity = Vec3(0.0f, -9.81f, 0.0f) * gravityModifier;
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.0f) continue;
        p.velocity += gravity * dt;
        Vec3 from = p.position;
        p.position += p.velocity * dt;
        float age = p.startLifetime > 0.0f ? 1.0f - p.remainingLifetime / p.startLifetime : 1.0f;
        p.size = p.startSize * (1.0f + (sizeOverLifetimeEnd - 1.0f) * std::clamp(age, 0.0f, 1.0f));
        if (collision) collide(p, from, dt);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

void ParticleEmitter::collide(Particle& p, Vec3 from, float) {
    ParticleHit hit;
    float particleRadius = std::max(0.0f, p.size * 0.5f * radiusScale);
    if (!sweepParticle(from, p.position, particleRadius, collidesWith, hit)) return;
    events_.push_back({ParticleCollisionEvent{hit.point, hit.normal, p.velocity, hit.collider}, hit.object});
    p.position = hit.point + hit.normal * particleRadius;
    p.velocity = reflect(p.velocity, hit.normal) * bounce;
    p.remainingLifetime -= p.startLifetime * lifetimeLoss;
}

} // namespace engine
