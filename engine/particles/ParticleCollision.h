#pragma once
#include "engine/core/LayerMask.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class Object;

struct ParticleHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Collider* collider = nullptr;
    const Object* object = nullptr;
};

// The swept test of one particle's movement this step against non-trigger colliders
// of the given layers (trigger volumes never stop particles).
bool sweepParticle(Vec3 from, Vec3 to, float radius, LayerMask mask, ParticleHit& hit);

} // namespace engine
