#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/LayerMask.h"
#include "engine/math/Bounds.h"
#include "engine/math/MathTypes.h"

namespace engine {

// A uniform grid whose cells are a dense array over the region the boxes occupy, refitted
// when one leaves it (and at tighten, when it has grown far too big). Along an axis where the
// boxes span at most two cells, as on a play plane, the region is one cell thick: the grid is
// flat there. A region that would need too many cells takes coarser ones.
//
// Each box is filed once, in the cell of its centre, with its bounds and its layer beside it;
// each cell knows the layers it holds, so a query for some layers skips the cells of others
// and hands out only boxes of its layers that meet its own (grown by the largest half size of
// a filed box to find the cells). Boxes more than a cell across (floors, walls, anything with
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
    bool contains(int id) const;
    std::size_t size() const { return count_; }

    // Appends every id whose box may meet the box, each once. False, with nothing appended,
    // when the box covers more than maxCells cells: a full scan is cheaper then.
    bool query(const Bounds& box, std::vector<int>& out, std::size_t maxCells) const;
    // The same for the layers of a mask, never failing: when the box covers more cells than
    // those layers have ids (and at least minCells), all their ids instead.
    void query(const Bounds& box, LayerMask mask, std::vector<int>& out, std::size_t minCells = 64) const;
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
    struct Cell {
        std::vector<Record> records;
        std::uint32_t layers = 0; // the layers of its records
    };
    struct Item {
        int layer = 0;
        int cell = -1;   // index in cells_, -1 on the large list
        int index = -1;  // in that cell (or list)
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
    bool cellRange(Vec3 mn, Vec3 mx, glm::ivec3& lo, glm::ivec3& hi) const;
    std::size_t cellIndex(int x, int y, int z) const;
    Record record(int id) const;
    Region plan(bool& any) const;
    // Fits the region around the boxes and refiles them all.
    void fit();
    void fileInto(int id, Item& item, int cell);
    void file(int id, Item& item);
    void unfile(int id, Item& item);
    void appendCell(const Cell& cell, Vec3 mn, Vec3 mx, std::uint32_t mask, std::vector<int>& out) const;
    void appendLarge(std::uint32_t mask, std::vector<int>& out) const;

    float cellSize_;
    Region region_;
    Vec3 inverse_{0.0f};
    Vec3 reach_{0.0f}; // the largest half size of a box in the cells
    std::vector<Cell> cells_;
    std::vector<Record> large_;
    std::array<std::vector<int>, kLayerCount> members_;
    std::vector<Item> items_;
    std::vector<Bounds> boxes_; // as last filed
    std::size_t count_ = 0;
    std::size_t churn_ = 0; // sets and removes since the region was last fitted
};

} // namespace engine
