#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/math/Math.h"
#include "engine/particles/ParticleCollision.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The colliders an emitter's particles may hit this step, copied out of the physics world
// once and binned on a small grid, so each particle's sweep is a look at one or two cells
// instead of a query of the world. It answers exactly as sweepParticle does, as long as
// nothing moves between take and the last sweep: the particle step runs no game code.
class SweepSnapshot {
public:
    // Copies the non-trigger colliders of the mask's layers that queries would find now.
    void take(PhysicsWorld& physics, LayerMask mask);
    bool sweep(Vec3 from, Vec3 to, float radius, ParticleHit& hit) const;

private:
    std::size_t cellAt(int x, int y, int z) const {
        return static_cast<std::size_t>(x) +
               static_cast<std::size_t>(dims_.x) * (static_cast<std::size_t>(y) + static_cast<std::size_t>(dims_.y) * z);
    }

    std::vector<PhysicsWorld::ShapeEntry> shapes_;
    // Cells over the shapes' bounds; the shapes of cell c are cellShapes_[start_[c] .. start_[c + 1]).
    Vec3 corner_ = kVec3Zero;
    Vec3 inverse_ = kVec3Zero;
    glm::ivec3 dims_{0};
    Bounds all_{}; // around every shape
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> fill_;
    std::vector<std::uint32_t> cellShapes_;
    std::vector<glm::ivec3> lo_, hi_; // each shape's cells, while binning
};

} // namespace engine
