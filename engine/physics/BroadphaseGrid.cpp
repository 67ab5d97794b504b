#include "engine/physics/BroadphaseGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

#include "engine/math/Vector.h"

namespace engine {

namespace {

// The region may hold this many cells, or a few per id when there are more ids; past that
// its cells get coarser.
constexpr double kRegionCells = 16384;
constexpr double kRegionCellsPerId = 4;
// Boxes wider than this many of the grid's cells stay out of region fitting (floors, walls).
constexpr float kWideCells = 32;
// Cell coordinates are clamped this far out before they become integers.
constexpr float kCoordLimit = 1 << 30;

bool finiteBox(const Bounds& box) { return isFinite(box.center) && isFinite(box.extents); }

// floor, clamped; without SSE4.1 std::floor is a library call, and this runs for every query.
int toCell(float offset, float inverse) {
    const float v = std::clamp(offset * inverse, -kCoordLimit, kCoordLimit);
    const int truncated = static_cast<int>(v);
    return truncated - (v < static_cast<float>(truncated) ? 1 : 0);
}

std::uint32_t layerBit(int layer) { return 1u << layer; }

} // namespace

BroadphaseGrid::BroadphaseGrid(float cellSize)
    : cellSize_(cellSize > 0.0f ? cellSize : 2.0f),
      region_{cellSize_, Vec3(cellSize_), kVec3Zero, glm::ivec3(0)},
      inverse_(1.0f / cellSize_) {}

std::size_t BroadphaseGrid::cellIndex(int x, int y, int z) const {
    const glm::ivec3 d = region_.dims;
    return static_cast<std::size_t>(x) +
           static_cast<std::size_t>(d.x) * (static_cast<std::size_t>(y) + static_cast<std::size_t>(d.y) * static_cast<std::size_t>(z));
}

bool BroadphaseGrid::fitsCell(const Bounds& box) const {
    if (!finiteBox(box)) return false;
    // Along a flat axis the slab takes any size; elsewhere at most a cell across.
    for (int i = 0; i < 3; ++i)
        if (region_.dims[i] != 1 && box.extents[i] > 0.5f * region_.coarse) return false;
    return true;
}

bool BroadphaseGrid::centreCell(const Bounds& box, int& cell) const {
    if (region_.dims.x == 0) return false;
    glm::ivec3 c;
    for (int i = 0; i < 3; ++i) {
        c[i] = toCell(box.center[i] - region_.corner[i], inverse_[i]);
        if (c[i] < 0 || c[i] >= region_.dims[i]) return false;
    }
    cell = static_cast<int>(cellIndex(c.x, c.y, c.z));
    return true;
}

BroadphaseGrid::Record BroadphaseGrid::record(int id) const {
    // A small margin keeps points computed on a surface inside the box as tested.
    const Bounds& box = boxes_[id];
    const Vec3 m(margin());
    return Record{box.min() - m, id, box.max() + m, layerBit(items_[id].layer)};
}

// The region around the centres of the boxes that are not too wide: along an axis where they
// span at most two cells, one slab with half a cell to spare each side; else padded by a
// quarter of the extent and a cell each side so movers do not refit it at every step. Coarser
// cells while it would need too many.
BroadphaseGrid::Region BroadphaseGrid::plan(bool& any) const {
    Vec3 lo(kInfinity), hi(-kInfinity), width(0.0f);
    any = false;
    const float wide = kWideCells * cellSize_;
    for (const auto& ids : members_)
        for (int id : ids) {
            const Bounds& box = boxes_[id];
            if (!finiteBox(box) || box.extents.x > wide || box.extents.y > wide || box.extents.z > wide) continue;
            lo = glm::min(lo, box.center);
            hi = glm::max(hi, box.center);
            width = glm::max(width, 2.0f * box.extents);
            any = true;
        }
    Region r{cellSize_, Vec3(cellSize_), kVec3Zero, glm::ivec3(0)};
    if (!any) return r;
    const double limit = std::max(kRegionCells, kRegionCellsPerId * static_cast<double>(count_));
    r.dims = glm::ivec3(1);
    for (;;) {
        for (int a = 0; a < 3; ++a) {
            const float extent = hi[a] - lo[a];
            if (extent + width[a] <= 2.0f * r.coarse) {
                r.corner[a] = lo[a] - 0.5f * r.coarse;
                r.edges[a] = extent + r.coarse;
                r.dims[a] = 1;
            } else {
                r.edges[a] = r.coarse;
                const float pad = 0.25f * extent + r.coarse;
                r.corner[a] = lo[a] - pad;
                const double n = std::ceil((static_cast<double>(extent) + 2.0 * pad) / r.coarse);
                r.dims[a] = static_cast<int>(std::min(n, 1e9));
            }
        }
        if (r.cells() <= limit || !std::isfinite(r.coarse * 2.0f)) break;
        r.coarse *= 2.0f;
    }
    // Boxes strewn over most of the float range: no region; they all go on the list.
    if (r.cells() > 1e7 || !isFinite(r.corner)) r = Region{cellSize_, Vec3(cellSize_), kVec3Zero, glm::ivec3(0)};
    return r;
}

void BroadphaseGrid::fit() {
    bool any;
    const Region r = plan(any);
    region_ = r;
    inverse_ = 1.0f / r.edges;
    reach_ = Vec3(0.0f);
    reachLanes_ = Lanes{};
    lowestTop_ = kInfinity;
    highestBottom_ = -kInfinity;
    cornerLanes_ = Lanes{r.corner.x, r.corner.y, r.corner.z, 0.0f};
    inverseLanes_ = Lanes{inverse_.x, inverse_.y, inverse_.z, 0.0f};
    topLanes_ = LaneInts{r.dims.x - 1, r.dims.y - 1, r.dims.z - 1, 0};
    churn_ = 0;
    large_.clear();
    // Every group goes back to the store, which keeps its room.
    groups_.clear();
    groupLinks_.clear();
    freeGroup_ = -1;
    cells_.assign(r.dims.x == 0 ? 0 : static_cast<std::size_t>(r.cells()), Cell{});
    cellLayers_.assign(cells_.size(), 0);
    const std::size_t rowCount = r.dims.x == 0 ? 0 : static_cast<std::size_t>(r.dims.y) * static_cast<std::size_t>(r.dims.z);
    rows_.assign(rowCount, Row{});
    rowStarts_.assign(rowCount * (static_cast<std::size_t>(r.dims.x) + 1), 0);
    packedEnd_ = packedSpare_ = 0;
    rowStale_.assign(rowCount, 1);
    rowLayers_.assign(rowCount, 0);
    staleRows_.resize(rowCount);
    for (std::size_t i = 0; i < rowCount; ++i) staleRows_[i] = static_cast<int>(i);
    for (const auto& ids : members_)
        for (int id : ids) {
            int cell = -1;
            if (!fitsCell(boxes_[id]) || !centreCell(boxes_[id], cell)) cell = -1;
            fileInto(id, items_[id], cell);
        }
}

void BroadphaseGrid::fileInto(int id, Item& item, int cell) {
    const Record r = record(id);
    item.cell = cell;
    if (cell < 0) {
        item.index = static_cast<int>(large_.size());
        item.group = -1;
        large_.push_back(r);
        return;
    }
    Cell& c = cells_[static_cast<std::size_t>(cell)];
    item.index = c.count++;
    if (item.index % kLanes == 0) {
        // A group more at the end of the cell's chain.
        const int g = takeGroup();
        groupLinks_[static_cast<std::size_t>(g)] = Links{c.last, -1};
        (c.last >= 0 ? groupLinks_[static_cast<std::size_t>(c.last)].next : c.first) = g;
        c.last = g;
    }
    item.group = c.last;
    putLane(groups_[static_cast<std::size_t>(c.last)], item.index % kLanes, r);
    markRow(cell);
    spanY(r);
    cellLayers_[static_cast<std::size_t>(cell)] |= r.layerBit;
    growReach(boxes_[id].extents);
}

void BroadphaseGrid::file(int id, Item& item) {
    const Bounds& box = boxes_[id];
    if (!fitsCell(box)) {
        fileInto(id, item, -1);
        return;
    }
    int cell;
    if (!centreCell(box, cell)) {
        // Refiles every id, this one included.
        fit();
        return;
    }
    fileInto(id, item, cell);
}

int BroadphaseGrid::takeGroup() {
    int g = freeGroup_;
    if (g >= 0) {
        freeGroup_ = groupLinks_[static_cast<std::size_t>(g)].next;
    } else {
        // Within the room set aside as ids were filed.
        g = static_cast<int>(groups_.size());
        groups_.emplace_back();
        groupLinks_.emplace_back();
    }
    Group& group = groups_[static_cast<std::size_t>(g)];
    for (int lane = 0; lane < kLanes; ++lane) clearLane(group, lane);
    return g;
}

void BroadphaseGrid::dropLastGroup(Cell& cell) {
    const int g = cell.last;
    cell.last = groupLinks_[static_cast<std::size_t>(g)].previous;
    (cell.last >= 0 ? groupLinks_[static_cast<std::size_t>(cell.last)].next : cell.first) = -1;
    groupLinks_[static_cast<std::size_t>(g)].next = freeGroup_;
    freeGroup_ = g;
}

void BroadphaseGrid::roomFor(std::size_t ids) {
    // A cell's records take a group for every four or fewer, so there are never more groups in
    // use than ids: with room for one per id, filing, moving and unfiling take nothing from the
    // heap (nor does a move to the large list).
    if (groups_.capacity() >= ids && large_.capacity() >= ids) return;
    const std::size_t room = std::max(ids, 2 * groups_.capacity());
    groups_.reserve(room);
    groupLinks_.reserve(room);
    large_.reserve(room);
}

void BroadphaseGrid::reserve(std::size_t ids) {
    if (ids <= reserved_) return;
    reserved_ = std::max(ids, 2 * reserved_);
    items_.reserve(reserved_);
    boxes_.reserve(reserved_);
    for (auto& layer : members_) layer.reserve(reserved_);
    roomFor(reserved_);
    // A fitted region never has more cells than plan() allows for this many ids, nor more rows
    // than cells; each row keeps a start per cell and one for its end.
    const auto cells = static_cast<std::size_t>(std::max(kRegionCells, kRegionCellsPerId * static_cast<double>(reserved_)));
    cells_.reserve(cells);
    cellLayers_.reserve(cells);
    rows_.reserve(cells);
    rowStale_.reserve(cells);
    staleRows_.reserve(cells);
    rowLayers_.reserve(cells);
    rowStarts_.reserve(2 * cells);
}

void BroadphaseGrid::putLane(Group& g, int lane, const Record& r) {
    g.minX[lane] = r.min.x;
    g.minY[lane] = r.min.y;
    g.minZ[lane] = r.min.z;
    g.maxX[lane] = r.max.x;
    g.maxY[lane] = r.max.y;
    g.maxZ[lane] = r.max.z;
    g.layerBit[lane] = static_cast<std::int32_t>(r.layerBit);
    g.id[lane] = r.id;
}

void BroadphaseGrid::clearLane(Group& g, int lane) {
    g.minX[lane] = g.minY[lane] = g.minZ[lane] = kInfinity;
    g.maxX[lane] = g.maxY[lane] = g.maxZ[lane] = -kInfinity;
    g.layerBit[lane] = 0;
    g.id[lane] = -1;
}

std::uint32_t BroadphaseGrid::layersOf(const Cell& cell) const {
    std::uint32_t layers = 0;
    for (int g = cell.first; g >= 0; g = groupLinks_[static_cast<std::size_t>(g)].next)
        for (int lane = 0; lane < kLanes; ++lane)
            layers |= static_cast<std::uint32_t>(groups_[static_cast<std::size_t>(g)].layerBit[lane]);
    return layers;
}

void BroadphaseGrid::unfile(int id, Item& item) {
    if (item.cell < 0) {
        const auto at = static_cast<std::size_t>(item.index);
        if (at < large_.size() && large_[at].id == id) {
            large_[at] = large_.back();
            items_[large_[at].id].index = item.index;
            large_.pop_back();
        }
    } else {
        Cell& cell = cells_[static_cast<std::size_t>(item.cell)];
        const int at = item.index, last = cell.count - 1;
        if (at >= 0 && at <= last && item.group >= 0 &&
            groups_[static_cast<std::size_t>(item.group)].id[at % kLanes] == id) {
            // The last record moves into the hole, as a swap-remove would.
            Group& tail = groups_[static_cast<std::size_t>(cell.last)];
            const int lane = last % kLanes;
            if (at != last) {
                const int moved = tail.id[lane];
                putLane(groups_[static_cast<std::size_t>(item.group)], at % kLanes,
                        Record{{tail.minX[lane], tail.minY[lane], tail.minZ[lane]},
                               moved,
                               {tail.maxX[lane], tail.maxY[lane], tail.maxZ[lane]},
                               static_cast<std::uint32_t>(tail.layerBit[lane])});
                items_[moved].index = at;
                items_[moved].group = item.group;
            }
            clearLane(tail, lane);
            cell.count = last;
            if (lane == 0) dropLastGroup(cell);
        }
        markRow(item.cell);
        cellLayers_[static_cast<std::size_t>(item.cell)] = layersOf(cell);
    }
    item.cell = -1;
    item.index = -1;
    item.group = -1;
}

void BroadphaseGrid::set(int id, const Bounds& box, int layer) {
    if (id < 0) return;
    if (!isLayer(layer)) layer = 0;
    if (static_cast<std::size_t>(id) >= items_.size()) {
        items_.resize(id + 1);
        boxes_.resize(id + 1);
    }
    Item& item = items_[id];
    if (item.present && item.layer == layer && item.cell >= 0) {
        int cell;
        // Still in the same cell: only the bounds beside it change.
        if (fitsCell(box) && centreCell(box, cell) && cell == item.cell) {
            boxes_[id] = box;
            const Record r = record(id);
            putLane(groups_[static_cast<std::size_t>(item.group)], item.index % kLanes, r);
            writeThrough(cell, item.index, r);
            spanY(r);
            growReach(box.extents);
            return;
        }
    }
    if (item.present) {
        unfile(id, item);
        if (item.layer != layer) {
            auto& from = members_[item.layer];
            from[static_cast<std::size_t>(item.member)] = from.back();
            items_[from.back()].member = item.member;
            from.pop_back();
            item.layer = layer;
            item.member = static_cast<int>(members_[layer].size());
            members_[layer].push_back(id);
        }
    } else {
        ++count_;
        roomFor(count_);
        item.present = true;
        item.layer = layer;
        item.member = static_cast<int>(members_[layer].size());
        members_[layer].push_back(id);
    }
    boxes_[id] = box;
    ++churn_;
    file(id, item);
}

void BroadphaseGrid::remove(int id) {
    if (!contains(id)) return;
    Item& item = items_[id];
    unfile(id, item);
    auto& ids = members_[item.layer];
    ids[static_cast<std::size_t>(item.member)] = ids.back();
    items_[ids.back()].member = item.member;
    ids.pop_back();
    item.member = -1;
    item.present = false;
    --count_;
    ++churn_;
}

bool BroadphaseGrid::contains(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < items_.size() && items_[id].present;
}

std::size_t BroadphaseGrid::count(LayerMask mask) const {
    std::size_t n = 0;
    for (std::uint32_t bits = mask.bits; bits; bits &= bits - 1) n += members_[std::countr_zero(bits)].size();
    return n;
}

void BroadphaseGrid::setCellSize(float cellSize) {
    if (!(cellSize > 0.0f) || cellSize == cellSize_) return;
    cellSize_ = cellSize;
    fit();
}

void BroadphaseGrid::spanY(const Record& r) {
    lowestTop_ = std::min(lowestTop_, r.max.y);
    highestBottom_ = std::max(highestBottom_, r.min.y);
}

void BroadphaseGrid::growReach(Vec3 extents) {
    reach_ = glm::max(reach_, extents + Vec3(margin()));
    reachLanes_ = Lanes{reach_.x, reach_.y, reach_.z, 0.0f};
}

void BroadphaseGrid::markRow(int cell) {
    const auto row = static_cast<std::size_t>(cell / region_.dims.x);
    if (rowStale_[row]) return;
    rowStale_[row] = 1;
    staleRows_.push_back(static_cast<int>(row));
}

void BroadphaseGrid::writeThrough(int cell, int index, const Record& r) {
    const auto row = static_cast<std::size_t>(cell / region_.dims.x);
    if (rowStale_[row]) return;
    const std::size_t first = row * (static_cast<std::size_t>(region_.dims.x) + 1) +
                              static_cast<std::size_t>(cell % region_.dims.x);
    const auto at = static_cast<std::size_t>(rowStarts_[first] + index);
    packedBounds_[0][at] = r.min.x;
    packedBounds_[1][at] = r.max.x;
    packedBounds_[2][at] = r.min.z;
    packedBounds_[3][at] = r.max.z;
    packedBounds_[4][at] = r.min.y;
    packedBounds_[5][at] = r.max.y;
    packedLayers_[at] = static_cast<std::int32_t>(r.layerBit);
    packedIds_[at] = r.id;
}

void BroadphaseGrid::packRows() const {
    const auto width = static_cast<std::size_t>(region_.dims.x);
    // Mostly slices left behind: all rows are packed afresh from the start.
    if (packedSpare_ > 1024 && packedSpare_ * 2 > packedEnd_) {
        packedEnd_ = packedSpare_ = 0;
        for (std::size_t row = 0; row < rows_.size(); ++row) {
            rows_[row] = Row{};
            if (!rowStale_[row]) {
                rowStale_[row] = 1;
                staleRows_.push_back(static_cast<int>(row));
            }
        }
    }
    for (int stale : staleRows_) {
        const auto row = static_cast<std::size_t>(stale);
        rowStale_[row] = 0;
        const Cell* cells = cells_.data() + row * width;
        int total = 0;
        for (std::size_t x = 0; x < width; ++x) total += cells[x].count;
        Row& slice = rows_[row];
        if (total + kLanes > slice.room) {
            packedSpare_ += slice.room;
            slice.offset = packedEnd_;
            slice.room = 2 * (total + kLanes);
            packedEnd_ += slice.room;
            const auto size = static_cast<std::size_t>(packedEnd_);
            if (packedIds_.size() < size) {
                for (auto& bounds : packedBounds_) bounds.resize(size);
                packedLayers_.resize(size);
                packedIds_.resize(size);
            }
        }
        int* starts = rowStarts_.data() + row * (width + 1);
        auto at = static_cast<std::size_t>(slice.offset);
        for (std::size_t x = 0; x < width; ++x) {
            starts[x] = static_cast<int>(at);
            int group = cells[x].first;
            for (int index = 0; index < cells[x].count; ++index, ++at) {
                const int lane = index % kLanes;
                if (lane == 0 && index > 0) group = groupLinks_[static_cast<std::size_t>(group)].next;
                const Group& g = groups_[static_cast<std::size_t>(group)];
                packedBounds_[0][at] = g.minX[lane];
                packedBounds_[1][at] = g.maxX[lane];
                packedBounds_[2][at] = g.minZ[lane];
                packedBounds_[3][at] = g.maxZ[lane];
                packedBounds_[4][at] = g.minY[lane];
                packedBounds_[5][at] = g.maxY[lane];
                packedLayers_[at] = g.layerBit[lane];
                packedIds_[at] = g.id[lane];
            }
        }
        starts[width] = static_cast<int>(at);
        std::uint32_t layers = 0;
        for (std::size_t x = 0; x < width; ++x) layers |= cellLayers_[row * width + x];
        rowLayers_[row] = layers;
    }
    staleRows_.clear();
}

void BroadphaseGrid::appendLarge(std::uint32_t mask, std::vector<int>& out) const {
    // Handed out untested: some of them are not even finite.
    for (const Record& r : large_)
        if (r.layerBit & mask) out.push_back(r.id);
}

bool BroadphaseGrid::query(const Bounds& box, std::vector<int>& out, std::size_t maxCells) const {
    const Vec3 mn = box.min(), mx = box.max();
    if (!isFinite(mn) || !isFinite(mx)) return false;
    glm::ivec3 lo, hi;
    if (cellRange(mn, mx, lo, hi) && cellCount(lo, hi) > maxCells) return false;
    visit(
        box, LayerMask::all(), [&](int id) {
            out.push_back(id);
            return true;
        },
        std::numeric_limits<std::size_t>::max());
    return true;
}

void BroadphaseGrid::query(const Bounds& box, LayerMask mask, std::vector<int>& out, std::size_t minCells) const {
    visit(
        box, mask, [&](int id) {
            out.push_back(id);
            return true;
        },
        minCells);
}

void BroadphaseGrid::all(LayerMask mask, std::vector<int>& out) const {
    for (std::uint32_t bits = mask.bits; bits; bits &= bits - 1) {
        const auto& ids = members_[std::countr_zero(bits)];
        out.insert(out.end(), ids.begin(), ids.end());
    }
}

BroadphaseGrid::RayWalk BroadphaseGrid::walk(Vec3 origin, Vec3 direction, float maxDistance, float inflate,
                                             LayerMask mask) const {
    RayWalk w;
    w.mask = mask.bits;
    if (region_.dims.x == 0 || !isFinite(origin) || !isFinite(direction)) {
        w.done = true;
        return w;
    }
    // A box filed in a cell reaches its half size beyond it.
    for (int i = 0; i < 3; ++i) {
        const float around = std::max(inflate, 0.0f) + reach_[i];
        w.reach[i] = static_cast<int>(std::min(std::ceil(around * inverse_[i]), 1e6f));
    }
    // Work from the region's corner; only the region (grown by the reach) can hold anything,
    // so the ray is clipped to it.
    origin -= region_.corner;
    const Vec3 cell = region_.edges;
    w.lo = -w.reach;
    w.hi = region_.dims - glm::ivec3(1) + w.reach;
    Vec3 boxMin = Vec3(w.lo) * cell, boxMax = Vec3(w.hi + glm::ivec3(1)) * cell;
    float t0 = 0.0f, t1 = maxDistance;
    for (int i = 0; i < 3; ++i) {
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
        w.cell[i] = std::clamp(toCell(p[i], inverse_[i]), w.lo[i], w.hi[i]);
        if (direction[i] > 1e-12f) {
            w.step[i] = 1;
            w.tMax[i] = t0 + ((w.cell[i] + 1) * cell[i] - p[i]) / direction[i];
            w.tDelta[i] = cell[i] / direction[i];
        } else if (direction[i] < -1e-12f) {
            w.step[i] = -1;
            w.tMax[i] = t0 + (w.cell[i] * cell[i] - p[i]) / direction[i];
            w.tDelta[i] = -cell[i] / direction[i];
        } else {
            w.step[i] = 0;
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
        appendLarge(w.mask, out);
        enter = 0.0f;
        return true;
    }
    if (w.done) return false;
    enter = w.t;
    // The block of cells around this one; after the first, only the face the last step added:
    // the rest was visited before, as the walk only ever moves forward along each axis.
    glm::ivec3 lo = w.cell - w.reach, hi = w.cell + w.reach;
    if (w.lastAxis >= 0) lo[w.lastAxis] = hi[w.lastAxis] = w.cell[w.lastAxis] + w.step[w.lastAxis] * w.reach[w.lastAxis];
    lo = glm::max(lo, glm::ivec3(0));
    hi = glm::min(hi, region_.dims - glm::ivec3(1));
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) {
                ++w.lookups;
                const std::size_t at = cellIndex(x, y, z);
                if (!(cellLayers_[at] & w.mask)) continue;
                // Empty lanes have no layer.
                for (int g = cells_[at].first; g >= 0; g = groupLinks_[static_cast<std::size_t>(g)].next) {
                    const Group& group = groups_[static_cast<std::size_t>(g)];
                    for (int lane = 0; lane < kLanes; ++lane)
                        if (static_cast<std::uint32_t>(group.layerBit[lane]) & w.mask) out.push_back(group.id[lane]);
                }
            }
    ++w.lookups; // a step through cells outside the region costs too
    int axis = 0;
    if (w.tMax[1] < w.tMax[axis]) axis = 1;
    if (w.tMax[2] < w.tMax[axis]) axis = 2;
    if (!(w.tMax[axis] <= w.tEnd)) {
        w.done = true;
    } else {
        w.t = w.tMax[axis];
        w.lastAxis = axis;
        w.cell[axis] += w.step[axis];
        w.tMax[axis] += w.tDelta[axis];
        if (w.cell[axis] < w.lo[axis] || w.cell[axis] > w.hi[axis]) w.done = true;
    }
    return true;
}

void BroadphaseGrid::tighten() {
    // Looking costs a pass over the ids, so it waits until enough has changed.
    if (churn_ == 0 || (churn_ * 2 < count_ && count_ > 64)) return;
    churn_ = 0;
    bool any;
    const Region r = plan(any);
    if (r.dims == glm::ivec3(0) && region_.dims == glm::ivec3(0)) return;
    if (r.dims == glm::ivec3(0) || region_.dims == glm::ivec3(0) || r.coarse < region_.coarse ||
        r.cells() * 4.0 < region_.cells())
        fit();
}

} // namespace engine
