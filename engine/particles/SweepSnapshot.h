#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/common.hpp>

#include "engine/core/LayerMask.h"
#include "engine/math/Math.h"
#include "engine/particles/ParticleCollision.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The colliders an emitter's particles may hit this step, copied out of the physics world
// once and binned on a small grid, so each particle's sweep (or sphere test) is a look at one
// or two cells instead of a query of the world. It answers exactly as sweepParticle does, as long as
// nothing moves between take and the last sweep: the particle step runs no game code.
class SweepSnapshot {
public:
    // Copies the non-trigger colliders of the mask's layers that queries would find now.
    // `tests`: about how many sweeps or sphere tests will follow (more make a finer map worth
    // its making).
    void take(PhysicsWorld& physics, LayerMask mask, std::size_t tests = 0);
    bool sweep(Vec3 from, Vec3 to, float radius, ParticleHit& hit) const;
    // True when the sweep surely hits nothing, from one look at a map of the cells near a shape:
    // a sweep that it clears, sweep would not find a hit for either.
    bool clearOfSweep(Vec3 from, Vec3 to, float radius) const {
        // The box the sweep covers, grown a hair (more far from the origin, where the shapes'
        // boxes are rounded coarser) so a touch on an edge is not missed. The sum of the sides
        // stands in for the length: no square root.
        const Vec3 low = glm::min(from, to), high = glm::max(from, to), side = high - low;
        const float grow = radius + 1e-3f * (1.0f + side.x + side.y + side.z) + 1e-5f * std::max(farthest(low), farthest(high));
        return clearAround((low + high) * 0.5f, grow + 0.5f * std::max(std::max(side.x, side.y), side.z));
    }
    // False when no shape taken can overlap the sphere; true when one may, and then only the
    // world's own test can tell (this never answers for it, so it never differs from it).
    bool mayTouchSphere(Vec3 center, float radius) const {
        // Grown well past any rounding of the shapes' boxes or of the world's test; a sphere
        // that is not a number, or not finite, is for the world to judge.
        const float grow = radius + 1e-3f * (1.0f + radius) + 1e-5f * farthest(center);
        return !clearAround(center, grow) && mayTouchNear(center, grow);
    }

private:
    static constexpr std::size_t kMinNearCells = 1u << 16;
    static constexpr std::size_t kMaxNearCells = 1u << 21;
    void markNear(float gridEdge, std::size_t tests);
    // True when no shape's box comes within `reach` of center along any axis, as one look at
    // the finer map tells; false when it cannot tell.
    bool clearAround(Vec3 center, float reach) const {
        if (nearDims_.x == 0 || !(reach <= nearMargin_)) return false;
        const Vec3 v = (center - nearCorner_) * nearInverse_;
        // Outside the map is further than the margin from every shape; not a number is not clear.
        if (!(v.x >= 0.0f && v.y >= 0.0f && v.z >= 0.0f)) return v.x < 0.0f || v.y < 0.0f || v.z < 0.0f;
        if (v.x >= static_cast<float>(nearDims_.x) || v.y >= static_cast<float>(nearDims_.y) ||
            v.z >= static_cast<float>(nearDims_.z))
            return true;
        const std::size_t c = nearAt(static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z));
        return (near_[c / 64] >> (c % 64) & 1u) == 0;
    }
    // The sphere test past the finer map: the shapes' boxes in the grid's cells.
    bool mayTouchNear(Vec3 center, float grow) const;
    // The largest coordinate's size, without a branch: bullets' signs are as good as random.
    static float farthest(Vec3 v) { return std::max(std::max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z)); }
    std::size_t nearAt(int x, int y, int z) const {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(nearDims_.x) *
                                                 (static_cast<std::size_t>(y) + static_cast<std::size_t>(nearDims_.y) * z);
    }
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
    std::vector<PhysicsWorld::ShapeEntry> incoming_;
    bool taken_ = false;
    // The finer map of the cells near a shape.
    Vec3 nearCorner_ = kVec3Zero;
    Vec3 nearInverse_ = kVec3Zero;
    glm::ivec3 nearDims_{0};
    float nearMargin_ = 0.0f;
    std::vector<std::uint64_t> near_; // a bit per cell
};

} // namespace engine
