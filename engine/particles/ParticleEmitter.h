#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/LayerMask.h"
#include "engine/particles/Particle.h"
#include "engine/particles/ParticleLanes.h"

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
    int particleCount() const { return static_cast<int>(hot_.size()); }
    // Copies up to `size` live particles into `buffer` in live order; returns the count.
    int getParticles(Particle* buffer, int size) const;
    int getParticles(std::vector<Particle>& buffer) const;
    // Writes the first n particles back. A particle with no lifetime left is gone at
    // once; with n below the live count the rest stay as they are.
    void setParticles(const Particle* buffer, int n);
    void setParticles(const std::vector<Particle>& buffer, int n) { setParticles(buffer.data(), n); }
    // The live particles as records, built when asked after a change (the step keeps them in
    // another form): what it returns shows the particles as they were when asked, so ask again
    // after a change.
    const std::vector<Particle>& particles() const;
    // Live particle i as a record.
    Particle particleAt(int i) const {
        Particle p;
        record(static_cast<std::size_t>(i), p);
        return p;
    }
    // Runs rule(ParticleMotion&) on each of the first n live particles in live order and keeps
    // what it writes: the same as getParticles, the rule on each record, setParticles, for rules
    // that touch only position, velocity and lifetime. Returns how many it ran on.
    template <typename Rule>
    int steer(int n, Rule&& rule);
    // One live particle's position and current size, without building its record.
    Vec3 positionAt(int i) const { return hot_.position(static_cast<std::size_t>(i)); }
    float sizeAt(int i) const { return sizeOf(static_cast<std::size_t>(i)); }
    // Ends the listed live particles (indices in live order) at once, as setParticles does
    // with those given no lifetime left; any other with no lifetime left goes too.
    void retire(std::span<const int> indices);
    // For a pass over the particles that runs game code in between: while `out` is set, the
    // first change copies the live particles as they were before it into *out (at most its
    // size, as getParticles) and ends the watch. Null ends it too.
    void keepOnChange(std::vector<Particle>* out) { keep_ = out; }
    bool keepingOnChange() const { return keep_ != nullptr; }
    // Removes every live particle (and those of emitters below this object if asked).
    void clear(bool withChildren = true);

    void play();
    void stop(bool clearParticles = false);
    bool isPlaying() const { return playing_; }
    // It has played and nothing of it is left: stopped, no live particle.
    bool finished() const { return played_ && !playing_ && hot_.empty(); }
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
    // What steps never touch: it stays in its slot for the particle's life. hot_.slot holds the
    // slot and whether the size is stored here (kStoredSize); otherwise it follows from the
    // last step's size over lifetime.
    struct Cold {
        float size = 1.0f;
        float rotation = 0.0f;
        Color color{1.0f};
        std::uint32_t id = 0;
    };
    static constexpr std::uint32_t kStoredSize = 0x80000000u;
    static constexpr std::uint32_t kSlotBits = kStoredSize - 1u;

    Particle makeParticle() const;
    bool pushParticle(Particle p);
    template <bool KeepFrom>
    void advance(float dt, Vec3 gravityStep);
    void advanceColliding(float dt, Vec3 gravityStep);
    void collide(std::size_t i, float size, float radius, Vec3 from, const SweepSnapshot* nearby);
    // The colliders this step's particles may hit, when there are enough particles to be
    // worth copying them out; null otherwise.
    const SweepSnapshot* snapshotNearby();
    // Every change of the live particles goes through here first.
    void changing();
    void record(std::size_t i, Particle& p) const;
    void write(std::size_t i, const Particle& p);
    std::uint32_t takeSlot();
    void releaseSlot(std::uint32_t slot) { freeSlots_.push_back(slot & kSlotBits); }
    // Closes up behind the particles with no lifetime left, keeping live order.
    void removeDead();
    void clearOwn();
    // The size a step gives a particle. At a constant size the factor is exactly 1 whenever
    // the age is a number.
    static float sizeAfterStep(float startSize, float startLifetime, float remaining, float growth, bool changes) {
        if (!changes && std::isfinite(remaining)) return startSize;
        const float age = startLifetime > 0.0f ? 1.0f - remaining / startLifetime : 1.0f;
        return startSize * (1.0f + growth * std::clamp(age, 0.0f, 1.0f));
    }
    float sizeOf(std::size_t i) const {
        const std::uint32_t slot = hot_.slot[i];
        if (slot & kStoredSize) return cold_[slot & kSlotBits].size;
        return sizeAfterStep(hot_.startSize[i], hot_.startLifetime[i], hot_.remainingLifetime[i], sizeGrowth_, sizeChanges_);
    }
    void keepSize(std::size_t i);
    // Writes particle i's size into its slot, so reads take it instead of working it out.
    void storeSize(std::size_t i, float size);

    ParticleLanes hot_; // moved down as the dead are closed up behind
    // Positions before the step, for the sweeps of a colliding step.
    struct Positions {
        std::vector<float> x, y, z;
        void resize(std::size_t n) { x.resize(n), y.resize(n), z.resize(n); }
        Vec3 position(std::size_t i) const { return {x[i], y[i], z[i]}; }
    } from_;
    std::vector<Cold> cold_;
    std::vector<std::uint32_t> freeSlots_;
    // The size over lifetime of the last step, which the sizes not stored follow.
    float sizeGrowth_ = 0.0f;
    bool sizeChanges_ = false;
    mutable std::vector<Particle> records_;
    mutable bool recordsFresh_ = true;
    std::vector<Particle>* keep_ = nullptr;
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

template <typename Rule>
int ParticleEmitter::steer(int n, Rule&& rule) {
    n = std::max(0, std::min(n, particleCount()));
    changing();
    const auto count = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < count; ++i) {
        ParticleMotion m{hot_.position(i), hot_.velocity(i), hot_.remainingLifetime[i]};
        rule(m);
        hot_.setPosition(i, m.position);
        hot_.setVelocity(i, m.velocity);
        // A size that follows the lifetime is kept as it was read, as a written-back record keeps it.
        if (m.remainingLifetime != hot_.remainingLifetime[i]) keepSize(i);
        hot_.remainingLifetime[i] = m.remainingLifetime;
    }
    removeDead();
    return n;
}

} // namespace engine
