/*
 * Files ids under hashed grid cells and hands back candidate ids for a box or along a ray. An id
 * sits either in the cells its box meets or on the large list, and its Item remembers which, so it
 * can be taken out again without the old box. Queries and walks share one stamp array to report an
 * id once, which is why even const calls change state and a walk must not be interleaved with a
 * query. The occupied region only grows as ids are filed; tighten shrinks it again.
 */
#include "engine/physics/BroadphaseGrid.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace engine {

namespace {

// Cell coordinates are kept within 21 bits per axis so a cell packs into one 64-bit key;
// beyond about a million cells from the origin everything shares the border cells, which
// costs speed, never correctness.
constexpr int kCoordLimit = 1 << 20;
// A box filling more cells than this goes on the large list.
constexpr double kLargeCells = 64;

// Floor, not truncation, so negative positions get their own cells: with size 2, -0.5 gives -1
// while 0.5 gives 0. Clamping comes before the cast, because converting a float too big for an int
// is undefined.
int toCell(float v, float cellSize) {
    float c = std::floor(v / cellSize);
    return static_cast<int>(std::clamp(c, static_cast<float>(-kCoordLimit), static_cast<float>(kCoordLimit - 1)));
}

// In double: a range may span the whole coordinate space.
double cellCount(glm::ivec3 lo, glm::ivec3 hi) {
    // Both ends are inclusive, hence the + 1.0: cells 0 to 1 on each axis make 2 * 2 * 2 = 8.
    return (hi.x - lo.x + 1.0) * (hi.y - lo.y + 1.0) * (hi.z - lo.z + 1.0);
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

// Zero, negative and NaN sizes all fail the comparison and fall back to 2.
BroadphaseGrid::BroadphaseGrid(float cellSize) : cellSize_(cellSize > 0.0f ? cellSize : 2.0f) {}

std::uint64_t BroadphaseGrid::key(int x, int y, int z) {
    // The shift makes the coordinate non-negative before packing: -kCoordLimit becomes 0 and
    // kCoordLimit - 1 becomes 0x1fffff, the largest value 21 bits hold.
    auto part = [](int v) { return static_cast<std::uint64_t>(v + kCoordLimit) & 0x1fffffu; };
    return (part(x) << 42) | (part(y) << 21) | part(z);
}

bool BroadphaseGrid::cellRange(const Bounds& box, float margin, glm::ivec3& lo, glm::ivec3& hi) const {
    Vec3 mn = box.min() - Vec3(margin), mx = box.max() + Vec3(margin);
    if (!finite(mn) || !finite(mx)) return false;
    for (int i = 0; i < 3; ++i) {
        lo[i] = toCell(mn[i], cellSize_);
        hi[i] = toCell(mx[i], cellSize_);
    }
    return true;
}

std::uint32_t BroadphaseGrid::nextStamp() const {
    // Entries of seen_ start at 0, so 0 must never be a live stamp. When the counter wraps, old
    // marks are wiped, or an id marked long ago could look already reported.
    if (++stamp_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        stamp_ = 1;
    }
    return stamp_;
}

void BroadphaseGrid::file(int id, Item& item, const Bounds& box) {
    // A small margin keeps points computed on a surface inside the cells of its box.
    glm::ivec3 lo, hi;
    bool ok = cellRange(box, 1e-3f * cellSize_, lo, hi);
    item.present = true;
    // A failed range leaves lo and hi unset, so ok has to be tested first. A box of 4 * 4 * 4 = 64
    // cells still goes into the grid; 5 * 4 * 4 = 80 goes on the large list.
    if (!ok || cellCount(lo, hi) > kLargeCells) {
        item.large = true;
        large_.push_back(id);
        return;
    }
    item.large = false;
    item.lo = lo;
    item.hi = hi;
    for (int x = lo.x; x <= hi.x; ++x)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int z = lo.z; z <= hi.z; ++z) cells_[key(x, y, z)].push_back(id);
    ++filedInCells_;
    // An inverted region means nothing is filed yet, so the first box replaces it; merging would
    // drag in the placeholder corners.
    if (occupiedLo_.x > occupiedHi_.x) {
        occupiedLo_ = lo;
        occupiedHi_ = hi;
    } else {
        occupiedLo_ = glm::min(occupiedLo_, lo);
        occupiedHi_ = glm::max(occupiedHi_, hi);
    }
}

void BroadphaseGrid::unfile(int id, Item& item) {
    if (!item.present) return;
    item.present = false;
    if (item.large) {
        auto it = std::find(large_.begin(), large_.end(), id);
        if (it != large_.end()) {
            *it = large_.back();
            large_.pop_back();
        }
        return;
    }
    // Walks the range stored when the id was filed, since the box in boxes_ may already be the new
    // one.
    for (int x = item.lo.x; x <= item.hi.x; ++x)
        for (int y = item.lo.y; y <= item.hi.y; ++y)
            for (int z = item.lo.z; z <= item.hi.z; ++z) {
                auto found = cells_.find(key(x, y, z));
                if (found == cells_.end()) continue;
                auto& ids = found->second;
                auto it = std::find(ids.begin(), ids.end(), id);
                if (it != ids.end()) {
                    *it = ids.back();
                    // The last id fills the gap, so order within a cell is not kept. An emptied
                    // list stays in the map, ready for reuse, until tighten drops it.
                    ids.pop_back();
                }
            }
    --filedInCells_;
}

void BroadphaseGrid::set(int id, const Bounds& box) {
    if (id < 0) return;
    // The three arrays are indexed by id and must grow together.
    if (static_cast<std::size_t>(id) >= items_.size()) {
        items_.resize(id + 1);
        boxes_.resize(id + 1);
        seen_.resize(id + 1, 0u);
    }
    Item& item = items_[id];
    // Stored even when the cells turn out unchanged, so setCellSize refiles from the latest box.
    boxes_[id] = box;
    if (item.present && !item.large) {
        glm::ivec3 lo, hi;
        // Still in the same cells: nothing to refile.
        if (cellRange(box, 1e-3f * cellSize_, lo, hi) && lo == item.lo && hi == item.hi) return;
    }
    // Counted before unfile, which clears the present flag this test reads.
    if (!item.present) ++count_;
    unfile(id, item);
    file(id, item, box);
}

void BroadphaseGrid::remove(int id) {
    if (!contains(id)) return;
    unfile(id, items_[id]);
    --count_;
}

bool BroadphaseGrid::contains(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < items_.size() && items_[id].present;
}

void BroadphaseGrid::setCellSize(float cellSize) {
    if (!(cellSize > 0.0f) || cellSize == cellSize_) return;
    cellSize_ = cellSize;
    // Everything is dropped at once instead of unfiled one by one, because the stored ranges
    // belong to the old cell size; file then overwrites them.
    cells_.clear();
    large_.clear();
    filedInCells_ = 0;
    occupiedLo_ = glm::ivec3(0);
    occupiedHi_ = glm::ivec3(-1);
    for (std::size_t id = 0; id < items_.size(); ++id)
        if (items_[id].present) file(static_cast<int>(id), items_[id], boxes_[id]);
}

void BroadphaseGrid::appendCell(int x, int y, int z, std::vector<int>& out, std::uint32_t stamp) const {
    auto found = cells_.find(key(x, y, z));
    if (found == cells_.end()) return;
    for (int id : found->second)
        if (seen_[id] != stamp) {
            seen_[id] = stamp;
            out.push_back(id);
        }
}

void BroadphaseGrid::appendLarge(std::vector<int>& out, std::uint32_t stamp) const {
    for (int id : large_)
        if (seen_[id] != stamp) {
            seen_[id] = stamp;
            out.push_back(id);
        }
}

bool BroadphaseGrid::query(const Bounds& box, std::vector<int>& out, std::size_t maxCells) const {
    glm::ivec3 lo, hi;
    if (!cellRange(box, 0.0f, lo, hi)) return false;
    std::uint32_t stamp = nextStamp();
    if (filedInCells_ > 0) {
        // Clipping to the occupied region comes before counting, so a huge box over a small scene
        // can still pass the maxCells limit.
        lo = glm::max(lo, occupiedLo_);
        hi = glm::min(hi, occupiedHi_);
    }
    bool anyCells = filedInCells_ > 0 && lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;
    // Must stay ahead of appendLarge, so that a false return leaves out as it was.
    if (anyCells && cellCount(lo, hi) > static_cast<double>(maxCells)) return false;
    appendLarge(out, stamp);
    if (!anyCells) return true;
    for (int x = lo.x; x <= hi.x; ++x)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int z = lo.z; z <= hi.z; ++z) appendCell(x, y, z, out, stamp);
    return true;
}

void BroadphaseGrid::all(std::vector<int>& out) const {
    for (std::size_t id = 0; id < items_.size(); ++id)
        if (items_[id].present) out.push_back(static_cast<int>(id));
}

BroadphaseGrid::RayWalk BroadphaseGrid::walk(Vec3 origin, Vec3 direction, float maxDistance, float inflate) const {
    RayWalk w;
    w.origin = origin;
    w.direction = direction;
    w.stamp = nextStamp();
    // A radius of 3 with cells of 2 gives ceil(1.5) = 2 cells on each side of the ray.
    w.reach = inflate > 0.0f ? static_cast<int>(std::ceil(inflate / cellSize_)) : 0;
    // Only the cell part is finished here: largeDone is still false, so next hands out the large
    // list once even on an empty grid.
    if (filedInCells_ == 0 || !finite(origin) || !finite(direction)) {
        w.done = true;
        return w;
    }
    // Only the occupied region (grown by the reach) can hold anything: clip the ray to it.
    w.lo = occupiedLo_ - glm::ivec3(w.reach);
    w.hi = occupiedHi_ + glm::ivec3(w.reach);
    Vec3 boxMin = Vec3(w.lo) * cellSize_, boxMax = Vec3(w.hi + glm::ivec3(1)) * cellSize_;
    float t0 = 0.0f, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
        // A ray almost parallel to this pair of faces can't be divided by its direction. It either
        // stays between them, adding no limit, or misses, and t0 becomes infinite.
        if (std::abs(direction[i]) < 1e-12f) {
            if (origin[i] < boxMin[i] || origin[i] > boxMax[i]) t0 = kInfinity;
            continue;
        }
        float a = (boxMin[i] - origin[i]) / direction[i], b = (boxMax[i] - origin[i]) / direction[i];
        t0 = std::max(t0, std::min(a, b));
        t1 = std::min(t1, std::max(a, b));
    }
    if (!(t0 <= t1)) {
        w.done = true;
        return w;
    }
    Vec3 p = origin + direction * t0;
    for (int i = 0; i < 3; ++i) {
        // Rounding can put the entry point just outside the region, so the start cell is clamped
        // back in.
        w.cell[i] = std::clamp(toCell(p[i], cellSize_), w.lo[i], w.hi[i]);
        if (direction[i] > 1e-12f) {
            w.step[i] = 1;
            // tMax is the distance at which the ray leaves the current cell on this axis, tDelta
            // the distance between crossings. From x = 1 in cell 0 of size 2, heading +x, tMax is
            // 1 and tDelta 2.
            w.tMax[i] = t0 + ((w.cell[i] + 1) * cellSize_ - p[i]) / direction[i];
            w.tDelta[i] = cellSize_ / direction[i];
        } else if (direction[i] < -1e-12f) {
            w.step[i] = -1;
            w.tMax[i] = t0 + (w.cell[i] * cellSize_ - p[i]) / direction[i];
            w.tDelta[i] = -cellSize_ / direction[i];
        } else {
            w.step[i] = 0;
            // Infinity keeps this axis from being chosen for a step while another axis moves.
            w.tMax[i] = kInfinity;
            w.tDelta[i] = kInfinity;
        }
    }
    w.t = t0;
    w.tEnd = t1;
    return w;
}

bool BroadphaseGrid::next(RayWalk& w, std::vector<int>& out, float& enter) const {
    if (!w.largeDone) {
        w.largeDone = true;
        appendLarge(out, w.stamp);
        enter = 0.0f;
        return true;
    }
    if (w.done) return false;
    enter = w.t;
    const int r = w.reach;
    for (int x = w.cell.x - r; x <= w.cell.x + r; ++x)
        for (int y = w.cell.y - r; y <= w.cell.y + r; ++y)
            for (int z = w.cell.z - r; z <= w.cell.z + r; ++z) {
                // Counted for empty cells too, so the caller can give up on a long walk.
                ++w.lookups;
                appendCell(x, y, z, out, w.stamp);
            }
    // The nearest cell border decides which axis advances; on a tie the lower axis goes first.
    int axis = 0;
    if (w.tMax[1] < w.tMax[axis]) axis = 1;
    if (w.tMax[2] < w.tMax[axis]) axis = 2;
    if (!(w.tMax[axis] <= w.tEnd)) {
        w.done = true;
    } else {
        w.t = w.tMax[axis];
        w.cell[axis] += w.step[axis];
        w.tMax[axis] += w.tDelta[axis];
        if (w.cell[axis] < w.lo[axis] || w.cell[axis] > w.hi[axis]) w.done = true;
    }
    // True even when done was just set, because this cell's ids were appended; the following call
    // returns false.
    return true;
}

void BroadphaseGrid::tighten() {
    std::size_t nonEmpty = 0;
    for (auto& [k, ids] : cells_)
        if (!ids.empty()) ++nonEmpty;
    // The allowance avoids erasing lists that would soon be refilled: with 100 cells in use,
    // nothing is dropped until the map exceeds 1224.
    if (cells_.size() > 2 * nonEmpty + 1024)
        std::erase_if(cells_, [](const auto& entry) { return entry.second.empty(); });
    occupiedLo_ = glm::ivec3(0);
    occupiedHi_ = glm::ivec3(-1);
    bool first = true;
    for (const Item& item : items_) {
        if (!item.present || item.large) continue;
        occupiedLo_ = first ? item.lo : glm::min(occupiedLo_, item.lo);
        occupiedHi_ = first ? item.hi : glm::max(occupiedHi_, item.hi);
        first = false;
    }
}

} // namespace engine
