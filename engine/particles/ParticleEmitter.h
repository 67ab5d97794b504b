#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/LayerMask.h"
#include "engine/particles/Particle.h"

namespace engine {

ENGINE_ENUM(EmitterShape, Point, Cone, Sphere, Circle)

// An emitter of fixed capacity whose particles live in world space. Emission is
// synchronous: new particles are live (appended in order) as soon as emit returns;
// emission past the capacity is dropped silently. Live order is stable.
class SweepSnapshot;

class ParticleEmitter : public Behaviour {
public:
    ParticleEmitter();
    ~ParticleEmitter() override;

    // Settings (scene fields). The defaults are those of a new emitter made in code.
    int capacity = 1000;
    float startLifetime = 5.0f; // seconds
    float startSpeed = 5.0f;    // world units per second
    float startSize = 1.0f;
    float startRotation = 0.0f; // degrees
    Color startColor{1.0f};
    EmitterShape shape = EmitterShape::Cone;
    float coneAngle = 25.0f;   // degrees, half angle
    float radius = 0.0f;       // shape radius (cone base, sphere, circle)
    float emissionRate = 0.0f; // particles per second while playing
    float duration = 5.0f;     // seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;
    float gravityModifier = 0.0f;
    float sizeOverLifetimeEnd = 1.0f; // size factor at the end of life (1: constant size)
    // Collisions with non-trigger colliders of the layers in `collidesWith`.
    bool collision = false;
    LayerMask collidesWith = LayerMask::all();
    float radiusScale = 1.0f; // particle radius = size / 2 x radiusScale
    float bounce = 0.0f;
    float lifetimeLoss = 1.0f; // share of the start lifetime lost per hit (1: dies)
    bool sendCollisionMessages = true;
    // An effect that leaves by itself: once it has played, stopped and lost its last
    // particle, its object is destroyed.
    bool destroyWhenFinished = false;

    // Emission.
    void emit(int count);
    void emit(const EmitParams& params, int count = 1);

    // Live particles.
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Copies up to `size` live particles into `buffer` in live order; returns the count.
    int getParticles(Particle* buffer, int size) const;
    int getParticles(std::vector<Particle>& buffer) const;
    // Writes the first n particles back. A particle with no lifetime left is gone at
    // once; with n below the live count the rest stay as they are.
    void setParticles(const Particle* buffer, int n);
    void setParticles(const std::vector<Particle>& buffer, int n) { setParticles(buffer.data(), n); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Removes every live particle (and those of emitters below this object if asked).
    void clear(bool withChildren = true);

    void play();
    void stop(bool clearParticles = false);
    bool isPlaying() const { return playing_; }
    // It has played and nothing of it is left: stopped, no live particle.
    bool finished() const { return played_ && !playing_ && particles_.empty(); }
    float time() const { return cycleTime_; }

    // Collision events of the last simulation step.
    int safeCollisionEventSize() const { return static_cast<int>(events_.size()); }
    int getCollisionEvents(const Object& other, std::vector<ParticleCollisionEvent>& out) const;

    // Advances the particles by `dt` seconds (the particle system calls this every frame).
    void simulate(float dt);

    static void describe(Schema<ParticleEmitter>& s);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class ParticleSystem;
    Particle makeParticle() const;
    bool pushParticle(Particle p);
    template <bool Collide>
    void advance(float dt, Vec3 gravityStep, bool sizeChanges);
    void collide(Particle& p, Vec3 from, const SweepSnapshot* nearby);
    // The colliders this step's particles may hit, when there are enough particles to be
    // worth copying them out; null otherwise.
    const SweepSnapshot* snapshotNearby();

    std::vector<Particle> particles_;
    struct Event {
        ParticleCollisionEvent event;
        const Object* object;
    };
    std::vector<Event> events_;
    std::vector<ParticleEmitter*> below_; // clear's working list
    std::unique_ptr<SweepSnapshot> nearby_;
    float emissionDebt_ = 0.0f;
    float cycleTime_ = 0.0f;
    bool playing_ = false;
    bool played_ = false;
    bool warnedNonFinite_ = false;
    std::uint32_t nextId_ = 1;
};

} // namespace engine
