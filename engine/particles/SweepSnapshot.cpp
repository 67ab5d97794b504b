#include "engine/particles/SweepSnapshot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/common.hpp>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// The grid holds about this many cells per shape, and never more than this many per axis.
constexpr double kCellsPerShape = 64;
constexpr int kMaxCellsPerAxis = 256;

inline int toCell(float offset, float inverse, int dims) {
    const float v = std::clamp(offset * inverse, -1.0f, static_cast<float>(dims));
    const int truncated = static_cast<int>(v);
    return std::clamp(truncated - (v < static_cast<float>(truncated) ? 1 : 0), 0, dims - 1);
}

// Bit for bit, so a kept grid answers exactly as a new one would.
bool sameBits(const PhysicsWorld::ShapeEntry& a, const PhysicsWorld::ShapeEntry& b) {
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    const WorldShape &s = a.shape, &t = b.shape;
    return s.kind == t.kind && same(s.center, t.center) && same(s.rotation, t.rotation) &&
           same(s.halfExtents, t.halfExtents) && same(s.radius, t.radius) && same(s.segmentA, t.segmentA) &&
           same(s.segmentB, t.segmentB) && same(a.bounds.center, b.bounds.center) &&
           same(a.bounds.extents, b.bounds.extents) && a.serial == b.serial && a.collider == b.collider;
}

} // namespace

void SweepSnapshot::take(PhysicsWorld& physics, LayerMask mask, std::size_t tests) {
    physics.gatherShapes(mask, QueryTriggers::Ignore, incoming_);
    // Taken again with nothing moved (as after a hit that changed nothing): the grids stand.
    if (taken_ && std::equal(incoming_.begin(), incoming_.end(), shapes_.begin(), shapes_.end(), sameBits)) return;
    taken_ = true;
    shapes_.swap(incoming_);
    dims_ = glm::ivec3(0);
    nearDims_ = glm::ivec3(0);
    if (shapes_.empty()) return;
    Vec3 mn(kInfinity), mx(-kInfinity);
    float widest = 0.0f;
    for (const auto& s : shapes_) {
        mn = glm::min(mn, s.bounds.min());
        mx = glm::max(mx, s.bounds.max());
        widest = std::max({widest, s.bounds.extents.x, s.bounds.extents.y, s.bounds.extents.z});
    }
    if (!isFinite(mn) || !isFinite(mx)) return; // a huge or broken shape: every sweep tests them all
    all_ = Bounds{(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    // Cells about a shape across, fewer when that would make too many.
    const Vec3 extent = mx - mn;
    float edge = std::max(2.0f * widest, 1e-3f);
    const double budget = std::max(64.0, kCellsPerShape * static_cast<double>(shapes_.size()));
    for (;;) {
        double cells = 1.0;
        for (int a = 0; a < 3; ++a) {
            dims_[a] = static_cast<int>(std::clamp(std::ceil(extent[a] / edge), 1.0f, static_cast<float>(kMaxCellsPerAxis)));
            cells *= dims_[a];
        }
        if (cells <= budget) break;
        edge *= 2.0f;
    }
    corner_ = mn;
    for (int a = 0; a < 3; ++a) inverse_[a] = dims_[a] / std::max(extent[a], 1e-30f);
    const std::size_t cellCount = static_cast<std::size_t>(dims_.x) * dims_.y * dims_.z;
    start_.assign(cellCount + 1, 0u);
    lo_.resize(shapes_.size());
    hi_.resize(shapes_.size());
    auto forCells = [&](std::size_t i, auto&& f) {
        for (int z = lo_[i].z; z <= hi_[i].z; ++z)
            for (int y = lo_[i].y; y <= hi_[i].y; ++y)
                for (int x = lo_[i].x; x <= hi_[i].x; ++x)
                    f(cellAt(x, y, z));
    };
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        const Vec3 a = shapes_[i].bounds.min() - corner_, b = shapes_[i].bounds.max() - corner_;
        for (int k = 0; k < 3; ++k) {
            lo_[i][k] = toCell(a[k], inverse_[k], dims_[k]);
            hi_[i][k] = toCell(b[k], inverse_[k], dims_[k]);
        }
        forCells(i, [&](std::size_t c) { ++start_[c + 1]; });
    }
    for (std::size_t c = 0; c < cellCount; ++c) start_[c + 1] += start_[c];
    cellShapes_.resize(start_[cellCount]);
    fill_.assign(start_.begin(), start_.end() - 1);
    for (std::size_t i = 0; i < shapes_.size(); ++i)
        forCells(i, [&](std::size_t c) { cellShapes_[fill_[c]++] = static_cast<std::uint32_t>(i); });
    markNear(edge, tests);
}

void SweepSnapshot::markNear(float gridEdge, std::size_t tests) {
    // Finer cells than the grid's, each marked when a shape's box grown by the margin (one
    // cell) and one cell more, for the rounding of a cell's number, reaches into it. More tests
    // to come are worth a finer map.
    const double budget = static_cast<double>(std::clamp<std::size_t>(64 * tests, kMinNearCells, kMaxNearCells));
    float edge = gridEdge / 16.0f;
    const Vec3 extent = all_.size();
    for (;;) {
        double cells = 1.0;
        for (int a = 0; a < 3; ++a) {
            nearDims_[a] = static_cast<int>(std::ceil(extent[a] / edge)) + 4;
            cells *= nearDims_[a];
        }
        if (cells <= budget) break;
        edge *= 2.0f;
    }
    nearMargin_ = edge;
    nearCorner_ = all_.min() - Vec3(2.0f * edge);
    nearInverse_ = Vec3(1.0f / edge);
    near_.assign((static_cast<std::size_t>(nearDims_.x) * nearDims_.y * nearDims_.z + 63) / 64, 0);
    for (const auto& s : shapes_) {
        glm::ivec3 lo, hi;
        for (int k = 0; k < 3; ++k) {
            lo[k] = toCell(s.bounds.min()[k] - 2.0f * edge - nearCorner_[k], nearInverse_[k], nearDims_[k]);
            hi[k] = toCell(s.bounds.max()[k] + 2.0f * edge - nearCorner_[k], nearInverse_[k], nearDims_[k]);
        }
        // A row of cells at a time, a word at a time.
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y) {
                std::size_t first = nearAt(lo.x, y, z);
                const std::size_t last = nearAt(hi.x, y, z);
                while (first <= last) {
                    const std::size_t word = first / 64, bit = first % 64;
                    const std::size_t span = std::min<std::size_t>(64 - bit, last - first + 1);
                    near_[word] |= (span == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << span) - 1)) << bit;
                    first += span;
                }
            }
    }
}

bool SweepSnapshot::mayTouchNear(Vec3 center, float grow) const {
    if (shapes_.empty()) return false;
    if (dims_.x == 0) return true;
    const Vec3 mn = center - Vec3(grow), mx = center + Vec3(grow);
    if (!isFinite(mn) || !isFinite(mx) || !(grow >= 0.0f)) return true;
    const Vec3 amn = all_.min(), amx = all_.max();
    if (mx.x < amn.x || mn.x > amx.x || mx.y < amn.y || mn.y > amx.y || mx.z < amn.z || mn.z > amx.z) return false;
    glm::ivec3 lo, hi;
    for (int k = 0; k < 3; ++k) {
        lo[k] = toCell(mn[k] - corner_[k], inverse_[k], dims_[k]);
        hi[k] = toCell(mx[k] - corner_[k], inverse_[k], dims_[k]);
    }
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) {
                const std::size_t c = cellAt(x, y, z);
                for (std::uint32_t k = start_[c]; k < start_[c + 1]; ++k) {
                    const Bounds& b = shapes_[cellShapes_[k]].bounds;
                    const Vec3 bmn = b.min(), bmx = b.max();
                    if (bmn.x <= mx.x && bmx.x >= mn.x && bmn.y <= mx.y && bmx.y >= mn.y && bmn.z <= mx.z && bmx.z >= mn.z)
                        return true;
                }
            }
    return false;
}

bool SweepSnapshot::sweep(Vec3 from, Vec3 to, float radius, ParticleHit& hit) const {
    if (shapes_.empty() || clearOfSweep(from, to, radius)) return false;
    // Most sweeps meet no shape's cell: that is settled first, from the ends alone, without
    // the division and square root of the cast.
    glm::ivec3 lo{0}, hi{-1};
    bool everything = dims_.x == 0;
    if (!everything) {
        // The box the sweep covers, grown a hair (more far from the origin, where the shapes'
        // boxes are rounded coarser) so a touch on an edge is not missed.
        // The sum of the sides stands in for the length: no square root.
        const Vec3 low = glm::min(from, to), high = glm::max(from, to);
        const Vec3 side = high - low;
        const Vec3 grow(radius + 1e-3f * (1.0f + side.x + side.y + side.z) +
                        1e-5f * std::max(farthest(low), farthest(high)));
        const Vec3 mn = low - grow, mx = high + grow;
        if (!isFinite(mn) || !isFinite(mx)) {
            everything = true;
        } else {
            const Vec3 amn = all_.min(), amx = all_.max();
            if (mx.x < amn.x || mn.x > amx.x || mx.y < amn.y || mn.y > amx.y || mx.z < amn.z || mn.z > amx.z)
                return false;
            bool any = false;
            for (int k = 0; k < 3; ++k) {
                lo[k] = toCell(mn[k] - corner_[k], inverse_[k], dims_[k]);
                hi[k] = toCell(mx[k] - corner_[k], inverse_[k], dims_[k]);
            }
            for (int z = lo.z; z <= hi.z && !any; ++z)
                for (int y = lo.y; y <= hi.y && !any; ++y)
                    for (int x = lo.x; x <= hi.x && !any; ++x) {
                        const std::size_t c = cellAt(x, y, z);
                        any = start_[c] != start_[c + 1];
                    }
            if (!any) return false;
        }
    }

    // The same steps, checks and tests as the world's sphere cast (or ray cast at radius 0)
    // that sweepParticle makes, so the answers agree to the bit.
    const Vec3 path = to - from;
    const float length = glm::length(path);
    if (length <= 0.0f) return false;
    const Vec3 d = normalizedOrZero(path / length);
    if (d == kVec3Zero || !isFinite(from) || !(length >= 0.0f)) return false;
    const bool cast = radius > 0.0f;

    float best = length;
    std::uint64_t bestSerial = 0;
    int found = -1;
    Vec3 point{0.0f}, normal{0.0f};
    auto test = [&](std::uint32_t i) {
        const PhysicsWorld::ShapeEntry& s = shapes_[i];
        float t;
        Vec3 p, n;
        if (cast) {
            if (!s.shape.sphereCast(from, radius, d, best, t, p, n)) return;
        } else {
            if (!s.shape.raycast(from, d, best, t, n)) return;
            p = from + d * t;
        }
        // The nearest; equal distances go to the older collider.
        if (found >= 0 && (t > best || (t == best && s.serial >= bestSerial))) return;
        best = t;
        bestSerial = s.serial;
        found = static_cast<int>(i);
        point = p;
        normal = n;
    };
    if (everything) {
        for (std::uint32_t i = 0; i < shapes_.size(); ++i) test(i);
    } else {
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y)
                for (int x = lo.x; x <= hi.x; ++x) {
                    const std::size_t c = cellAt(x, y, z);
                    for (std::uint32_t k = start_[c]; k < start_[c + 1]; ++k) test(cellShapes_[k]);
                }
    }
    if (found < 0) return false;
    hit.point = point;
    hit.normal = normal;
    hit.collider = shapes_[static_cast<std::size_t>(found)].collider;
    hit.object = &hit.collider->object();
    return true;
}

} // namespace engine
