#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/LayerMask.h"
#include "engine/math/Bounds.h"
#include "engine/math/Lanes.h"
#include "engine/math/MathTypes.h"
#include "engine/math/Vector.h"

namespace engine {

// A uniform grid whose cells are a dense array over the region the boxes occupy, refitted
// when one leaves it (and at tighten, when it has grown far too big). Along an axis where the
// boxes span at most two cells, as on a play plane, the region is one cell thick: the grid is
// flat there. A region that would need too many cells takes coarser ones.
//
// Each box is filed once, in the cell of its centre, with its bounds and its layer beside it;
// each cell knows the layers it holds, so a query for some layers skips the cells of others
// and hands out only boxes of its layers that meet its own (grown by the largest half size of
// a filed box to find the cells). A cell keeps its boxes four abreast, each bound in a lane, so
// one compare tests four of them. Boxes more than a cell across (floors, walls, anything with
// a non-finite pose) go on a short list that every query of their layer gets, so the cell size
// can stay tuned to the small, numerous colliders. Results are candidates only: the caller
// runs the exact test.
class BroadphaseGrid {
public:
    explicit BroadphaseGrid(float cellSize = 2.0f);

    float cellSize() const { return cellSize_; }
    // The longest edge of the cells in use: the cell size, or more where the region is
    // coarser or flat.
    float cellEdge() const { return std::max({region_.edges.x, region_.edges.y, region_.edges.z, cellSize_}); }
    // Refiles everything under the new size.
    void setCellSize(float cellSize);

    // Ids are the caller's small non-negative numbers. set files or refiles one, on a layer
    // (0 to 31; others count as 0).
    void set(int id, const Bounds& box, int layer = 0);
    void remove(int id);
    // Room for the ids below this many in any layout the grid may fit them in, taken now
    // (the caller registers ids as objects are made) so that filing, moving, unfiling and
    // refitting them later take nothing from the heap.
    void reserve(std::size_t ids);
    bool contains(int id) const;
    std::size_t size() const { return count_; }

    // Appends every id whose box may meet the box, each once. False, with nothing appended,
    // when the box covers more than maxCells cells: a full scan is cheaper then.
    bool query(const Bounds& box, std::vector<int>& out, std::size_t maxCells) const;
    // The same for the layers of a mask, never failing: when the box covers more cells than
    // those layers have ids (and at least minCells), all their ids instead.
    void query(const Bounds& box, LayerMask mask, std::vector<int>& out, std::size_t minCells = 64) const;
    // The same ids handed one by one to fn(id), which returns false to stop the search.
    template <typename Visit>
    void visit(const Bounds& box, LayerMask mask, Visit&& fn, std::size_t minCells = 64) const;
    // The same ids written to out, which has room for every id filed and a group of four more
    // (written past the end); gives how many.
    std::size_t collect(const Bounds& box, LayerMask mask, int* out, std::size_t minCells = 64) const;
    template <typename Visit>
    void visitAll(LayerMask mask, Visit&& fn) const;
    // Appends every id (of the mask's layers).
    void all(std::vector<int>& out) const { all(LayerMask::all(), out); }
    void all(LayerMask mask, std::vector<int>& out) const;
    // How many ids the mask's layers hold.
    std::size_t count(LayerMask mask) const;

    // A walk along a ray, cell by cell in order of distance, handing out ids of the mask's
    // layers. With an inflate radius it reaches that much further around the ray, so a swept
    // sphere finds all it can touch: anything the ray (or sphere) meets at distance t is among
    // the ids appended by the time a walk step reports an entry distance of t or less.
    struct RayWalk {
        std::uint32_t mask = 0;
        glm::ivec3 cell{0};
        glm::ivec3 step{0};
        glm::ivec3 lo{0}, hi{0}; // cells the walk may visit
        glm::ivec3 reach{0};     // cells around the ray
        Vec3 tMax = kVec3Zero;
        Vec3 tDelta = kVec3Zero;
        float t = 0.0f;
        float tEnd = 0.0f;
        std::size_t lookups = 0;
        int lastAxis = -1; // the axis of the last step, -1 before the first
        bool largeDone = false;
        bool done = false;
    };
    RayWalk walk(Vec3 origin, Vec3 direction, float maxDistance, float inflate,
                 LayerMask mask = LayerMask::all()) const;
    // Appends the ids first met in the next cell and gives that cell's entry distance; false
    // when the walk is over.
    bool next(RayWalk& walk, std::vector<int>& out, float& enter) const;

    // The tidy-up at frame end: once enough has changed since the region was fitted, a region
    // left far bigger than what is filed now is fitted again.
    void tighten();

private:
    struct Record {
        Vec3 min;
        int id;
        Vec3 max;
        std::uint32_t layerBit;
    };
    // Four records abreast. An empty lane has no layer and an inside-out box, so it never
    // passes a test.
    struct alignas(16) Group {
        Lanes minX, minY, minZ, maxX, maxY, maxZ;
        LaneInts layerBit, id;
    };
    // For each set of passing lanes: those lanes first, in order, and how many.
    struct Packing {
        std::uint8_t lane[kLanes];
        int count;
    };
    static constexpr std::array<Packing, 1 << kLanes> kPacking = [] {
        std::array<Packing, 1 << kLanes> table{};
        for (unsigned bits = 0; bits < table.size(); ++bits) {
            Packing& p = table[bits];
            for (int lane = 0; lane < kLanes; ++lane)
                if (bits & (1u << lane)) p.lane[p.count++] = static_cast<std::uint8_t>(lane);
        }
        return table;
    }();
    // A cell's groups are a chain through one store shared by every cell, in the order of
    // their records: the k-th holds records 4k to 4k + 3.
    struct Cell {
        int first = -1, last = -1; // groups in the store
        int count = 0;             // records in the lanes, the first count of them
    };
    struct Links {
        int previous = -1, next = -1; // in the cell's chain; next also links the free groups
    };
    // The records of one row of cells (along x) side by side, in the order of the cells and of
    // their lanes, so a query reads the cells of a row it covers as one run. Kept beside the
    // cells, packed again before a query when a record has come or gone in the row. Each row
    // has a slice of the packed arrays; one that outgrows it moves to a new slice at the end.
    struct Row {
        int offset = 0;
        int room = 0; // at least the records and a group more: queries read four at a time
    };
    struct Item {
        int layer = 0;
        int cell = -1;   // index in cells_, -1 on the large list
        int index = -1;  // in that cell (or list)
        int group = -1;  // the group of the store holding it, in a cell
        int member = -1; // in its layer's list of ids
        bool present = false;
    };
    struct Region {
        float coarse; // the cell edge along axes that are not flat
        Vec3 edges;   // per axis
        Vec3 corner;  // the low corner of cell (0, 0, 0)
        glm::ivec3 dims;
        double cells() const { return static_cast<double>(dims.x) * dims.y * dims.z; }
    };

    float margin() const { return 1e-3f * region_.coarse; }
    bool fitsCell(const Bounds& box) const;
    bool centreCell(const Bounds& box, int& cell) const;
    // The cells that may hold a box meeting the box from mn to mx (finite); false when none.
    bool cellRange(Vec3 mn, Vec3 mx, glm::ivec3& lo, glm::ivec3& hi) const;
    static std::size_t cellCount(glm::ivec3 lo, glm::ivec3 hi) {
        return static_cast<std::size_t>(hi.x - lo.x + 1) * static_cast<std::size_t>(hi.y - lo.y + 1) *
               static_cast<std::size_t>(hi.z - lo.z + 1);
    }
    void growReach(Vec3 extents);
    void spanY(const Record& r);
    std::size_t cellIndex(int x, int y, int z) const;
    Record record(int id) const;
    Region plan(bool& any) const;
    // Fits the region around the boxes and refiles them all.
    void fit();
    void fileInto(int id, Item& item, int cell);
    void file(int id, Item& item);
    void unfile(int id, Item& item);
    static void putLane(Group& g, int lane, const Record& r);
    static void clearLane(Group& g, int lane);
    // A cleared group from the store: a free one, or a new one within its room.
    int takeGroup();
    // Gives a cell's last group back to the store.
    void dropLastGroup(Cell& cell);
    // Room in the store (and the large list) for this many ids, set aside as they are filed.
    void roomFor(std::size_t ids);
    std::uint32_t layersOf(const Cell& cell) const;
    void appendLarge(std::uint32_t mask, std::vector<int>& out) const;
    void markRow(int cell);
    // Writes a record into its packed row, unless that row waits to be packed anyway.
    void writeThrough(int cell, int index, const Record& r);
    void packRows() const;
    // How a query for the box goes: nothing, every id of the mask's layers, or the large list
    // and the cells lo to hi.
    enum class Reach { Nothing,
                       Everything,
                       Cells };
    Reach reach(const Bounds& box, LayerMask mask, std::size_t minCells, glm::ivec3& lo, glm::ivec3& hi) const;
    // The ids of the mask's layers in the cells lo to hi whose boxes meet the box from mn to mx,
    // written from out[n] on (four at a time, n counting those that pass); once n is past limit,
    // flush() empties out or ends the scan with false.
    template <typename Flush>
    bool scan(Vec3 mn, Vec3 mx, glm::ivec3 lo, glm::ivec3 hi, std::uint32_t mask, int* out, int& n, int limit,
              Flush&& flush) const;

    float cellSize_;
    Region region_;
    Vec3 inverse_{0.0f};
    Vec3 reach_{0.0f}; // the largest half size of a box in the cells
    // The same and the region, four abreast for cellRange.
    Lanes reachLanes_{}, cornerLanes_{}, inverseLanes_{};
    LaneInts topLanes_{-1, -1, -1, 0};
    std::vector<Cell> cells_;
    std::vector<Group> groups_;
    std::vector<Links> groupLinks_; // beside groups_
    int freeGroup_ = -1;            // the first free group
    // The layers of each cell's records, apart: most cells a query looks at hold none of its
    // layers, and this way it learns so from a small array.
    std::vector<std::uint32_t> cellLayers_;
    std::vector<Record> large_;
    // Packed in the queries that need them, which are const to their callers.
    mutable std::vector<Row> rows_;
    mutable std::vector<std::uint8_t> rowStale_;
    mutable std::vector<int> staleRows_;
    // Per row, the place of each cell's first record and then the row's end.
    mutable std::vector<int> rowStarts_;
    mutable std::vector<std::uint32_t> rowLayers_; // of the records in each row
    // minX, maxX, minZ, maxZ, minY, maxY of the packed records, then their layer bits and ids.
    mutable std::array<std::vector<float>, 6> packedBounds_;
    mutable std::vector<std::int32_t> packedLayers_, packedIds_;
    mutable int packedEnd_ = 0;   // the slices handed out
    mutable int packedSpare_ = 0; // in slices left behind
    // The lowest top and highest bottom of the boxes filed in cells since the region was fitted.
    float lowestTop_ = kInfinity, highestBottom_ = -kInfinity;
    std::array<std::vector<int>, kLayerCount> members_;
    std::vector<Item> items_;
    std::vector<Bounds> boxes_; // as last filed
    std::size_t count_ = 0;
    std::size_t reserved_ = 0; // ids reserve() has made room for
    std::size_t churn_ = 0;    // sets and removes since the region was last fitted
};

inline bool BroadphaseGrid::cellRange(Vec3 mn, Vec3 mx, glm::ivec3& lo, glm::ivec3& hi) const {
    if (region_.dims.x == 0) return false;
    // Four abreast and without a branch: this runs for every query. Clamped before the
    // conversion to integers; the floor is the truncation, one less below it.
    constexpr float kLimit = 1 << 30;
    const Lanes limit = {kLimit, kLimit, kLimit, kLimit};
    const auto clamp = [&](Lanes v) {
        v = v < -limit ? -limit : v;
        return v > limit ? limit : v;
    };
    const auto floorToInt = [](Lanes v) {
        const LaneInts t = __builtin_convertvector(v, LaneInts);
        return t + (v < __builtin_convertvector(t, Lanes));
    };
    const Lanes a = clamp((Lanes{mn.x, mn.y, mn.z, 0.0f} - reachLanes_ - cornerLanes_) * inverseLanes_);
    const Lanes b = clamp((Lanes{mx.x, mx.y, mx.z, 0.0f} + reachLanes_ - cornerLanes_) * inverseLanes_);
    const LaneInts zero = {0, 0, 0, 0};
    LaneInts l = floorToInt(a), h = floorToInt(b);
    l = l < zero ? zero : l;
    h = h > topLanes_ ? topLanes_ : h;
    lo = glm::ivec3(l[0], l[1], l[2]);
    hi = glm::ivec3(h[0], h[1], h[2]);
    return lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z;
}

template <typename Visit>
void BroadphaseGrid::visitAll(LayerMask mask, Visit&& fn) const {
    for (std::uint32_t bits = mask.bits; bits; bits &= bits - 1)
        for (int id : members_[std::countr_zero(bits)])
            if (!fn(id)) return;
}

inline BroadphaseGrid::Reach BroadphaseGrid::reach(const Bounds& box, LayerMask mask, std::size_t minCells,
                                                   glm::ivec3& lo, glm::ivec3& hi) const {
    const Vec3 mn = box.min(), mx = box.max();
    if (!isFinite(mn) || !isFinite(mx)) return Reach::Everything;
    if (!cellRange(mn, mx, lo, hi)) return Reach::Nothing;
    // A box over more cells than the mask's layers have ids: a full scan is cheaper.
    const std::size_t cells = cellCount(lo, hi);
    return cells > minCells && cells > count(mask) ? Reach::Everything : Reach::Cells;
}

template <typename Visit>
void BroadphaseGrid::visit(const Bounds& box, LayerMask mask, Visit&& fn, std::size_t minCells) const {
    glm::ivec3 lo, hi;
    const Reach how = reach(box, mask, minCells, lo, hi);
    if (how == Reach::Everything) {
        visitAll(mask, fn);
        return;
    }
    for (const Record& r : large_)
        if ((r.layerBit & mask.bits) && !fn(r.id)) return;
    if (how == Reach::Nothing) return;
    // Passing ids are gathered without a branch on each (whether one passes is as good as
    // random) and handed out in batches.
    constexpr int kBatch = 64;
    int batch[kBatch + kLanes];
    int n = 0;
    const auto flush = [&] {
        for (int i = 0; i < n; ++i)
            if (!fn(batch[i])) return false;
        n = 0;
        return true;
    };
    if (scan(box.min(), box.max(), lo, hi, mask.bits, batch, n, kBatch, flush)) flush();
}

inline std::size_t BroadphaseGrid::collect(const Bounds& box, LayerMask mask, int* out, std::size_t minCells) const {
    glm::ivec3 lo, hi;
    const Reach how = reach(box, mask, minCells, lo, hi);
    int n = 0;
    if (how == Reach::Everything) {
        visitAll(mask, [&](int id) {
            out[n++] = id;
            return true;
        });
        return static_cast<std::size_t>(n);
    }
    for (const Record& r : large_)
        if (r.layerBit & mask.bits) out[n++] = r.id;
    if (how == Reach::Cells)
        scan(box.min(), box.max(), lo, hi, mask.bits, out, n, std::numeric_limits<int>::max(), [] { return true; });
    return static_cast<std::size_t>(n);
}

template <typename Flush>
bool BroadphaseGrid::scan(Vec3 mn, Vec3 mx, glm::ivec3 lo, glm::ivec3 hi, std::uint32_t mask, int* out, int& n,
                          int limit, Flush&& flush) const {
    const Lanes qMinX = allLanes(mn.x), qMinY = allLanes(mn.y), qMinZ = allLanes(mn.z);
    const Lanes qMaxX = allLanes(mx.x), qMaxY = allLanes(mx.y), qMaxZ = allLanes(mx.z);
    const auto m = static_cast<std::int32_t>(mask);
    const LaneInts qMask = {m, m, m, m};
    if (!staleRows_.empty()) packRows();
    const float *minX = packedBounds_[0].data(), *maxX = packedBounds_[1].data();
    const float *minZ = packedBounds_[2].data(), *maxZ = packedBounds_[3].data();
    const float *minY = packedBounds_[4].data(), *maxY = packedBounds_[5].data();
    const std::int32_t* layerBits = packedLayers_.data();
    const std::int32_t* ids = packedIds_.data();
    const LaneInts first = {0, 1, 2, 3};
    const auto run = [&](auto testY) {
        const auto rowBase = static_cast<std::size_t>(region_.dims.x) + 1;
        for (int z = lo.z; z <= hi.z; ++z)
            for (int y = lo.y; y <= hi.y; ++y) {
                const std::size_t row = static_cast<std::size_t>(y) +
                                        static_cast<std::size_t>(region_.dims.y) * static_cast<std::size_t>(z);
                // A row without the mask's layers is left out.
                if (!(rowLayers_[row] & mask)) continue;
                const int* starts = rowStarts_.data() + row * rowBase;
                const int begin = starts[lo.x], end = starts[hi.x + 1];
                // Four records at a time from any place in the run, the lanes past its end
                // masked off.
                const LaneInts endLanes = {end, end, end, end};
                for (int at = begin; at < end; at += kLanes) {
                    const auto i = static_cast<std::size_t>(at);
                    LaneInts pass = (loadLanes(minX + i) <= qMaxX) & (loadLanes(maxX + i) >= qMinX) &
                                    (loadLanes(minZ + i) <= qMaxZ) & (loadLanes(maxZ + i) >= qMinZ) &
                                    ((loadLanes(layerBits + i) & qMask) != 0) & (first + at < endLanes);
                    if constexpr (decltype(testY)::value)
                        pass &= (loadLanes(minY + i) <= qMaxY) & (loadLanes(maxY + i) >= qMinY);
                    // The passing lanes to the front, in order: four stores that do not wait
                    // on each other, then one count.
                    const Packing& p = kPacking[laneBits(pass)];
                    for (int k = 0; k < kLanes; ++k) out[n + k] = ids[i + p.lane[k]];
                    n += p.count;
                    if (n > limit && !flush()) return false;
                }
            }
        return true;
    };
    // On a play plane the query's height often spans every box's: then the test skips it.
    const bool spansY = mn.y <= lowestTop_ && mx.y >= highestBottom_;
    return spansY ? run(std::false_type{}) : run(std::true_type{});
}

} // namespace engine
