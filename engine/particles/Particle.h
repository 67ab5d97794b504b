#pragma once
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

// One live particle as the engine reads and writes it. Positions and velocities are in
// world space (emitters simulate in world space), rotation is in degrees about the
// view axis, and `id` stays the same for the particle's whole life.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float remainingLifetime = 0.0f;
    float startLifetime = 0.0f;
    float startSize = 1.0f;
    float size = 1.0f; // current size, after the size-over-lifetime factor
    float rotation = 0.0f;
    Color color{1.0f};
    std::uint32_t id = 0;
};

// The part of a particle a steering pass reads and writes (ParticleEmitter::steer).
struct ParticleMotion {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float remainingLifetime = 0.0f;
};

// Emission overrides: each unset value comes from the emitter's own settings. A set
// position replaces the shape's position, a set velocity the shape direction x speed.
struct EmitParams {
    bool hasPosition = false;
    Vec3 position{0.0f};
    bool hasVelocity = false;
    Vec3 velocity{0.0f};
    bool hasStartSize = false;
    float startSize = 1.0f;
    bool hasStartLifetime = false;
    float startLifetime = 1.0f;

    EmitParams& at(Vec3 p) {
        hasPosition = true, position = p;
        return *this;
    }
    EmitParams& moving(Vec3 v) {
        hasVelocity = true, velocity = v;
        return *this;
    }
    EmitParams& sized(float s) {
        hasStartSize = true, startSize = s;
        return *this;
    }
    EmitParams& living(float l) {
        hasStartLifetime = true, startLifetime = l;
        return *this;
    }
};

class Collider;

// One particle hitting a collider during a simulation step.
struct ParticleCollisionEvent {
    Vec3 intersection{0.0f};
    Vec3 normal{0.0f};
    Vec3 velocity{0.0f}; // the particle's velocity at the hit
    Collider* collider = nullptr;
};

} // namespace engine
