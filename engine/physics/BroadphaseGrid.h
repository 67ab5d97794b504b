#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/math/Bounds.h"
#include "engine/math/MathTypes.h"

namespace engine {

// A uniform grid of cubic cells over unbounded space (cells are hashed, only occupied ones
// exist). Each id is filed in every cell its box meets; boxes that would fill too many cells
// (floors, walls, anything with a non-finite pose) go on a short list that every query gets,
// so the cell size can stay tuned to the small, numerous colliders. Results are candidates
// only: the caller runs the exact test.
class BroadphaseGrid {
public:
    explicit BroadphaseGrid(float cellSize = 2.0f);

    float cellSize() const { return cellSize_; }
    // Refiles everything under the new size.
    void setCellSize(float cellSize);

    // Ids are the caller's small non-negative numbers. set files or refiles one.
    void set(int id, const Bounds& box);
    void remove(int id);
    bool contains(int id) const;
    std::size_t size() const { return count_; }

    // Appends every id whose cells meet the box, each once. False, with nothing appended, when
    // the box covers more than maxCells cells: a full scan is cheaper then.
    bool query(const Bounds& box, std::vector<int>& out, std::size_t maxCells) const;
    // Appends every id.
    void all(std::vector<int>& out) const;

    // A walk along a ray, cell by cell in order of distance. With an inflate radius it visits
    // every cell within that radius of the ray too, so a swept sphere finds all it can touch:
    // anything the ray (or sphere) meets at distance t is among the ids appended by the time a
    // walk step reports an entry distance of t or less.
    struct RayWalk {
        Vec3 origin = kVec3Zero;
        Vec3 direction = kVec3Zero;
        glm::ivec3 cell{0};
        glm::ivec3 step{0};
        glm::ivec3 lo{0}, hi{0};  // cells the walk may visit
        Vec3 tMax = kVec3Zero;
        Vec3 tDelta = kVec3Zero;
        float t = 0.0f;
        float tEnd = 0.0f;
        int reach = 0;  // cells around the ray
        std::uint32_t stamp = 0;
        std::size_t lookups = 0;
        bool largeDone = false;
        bool done = false;
    };
    RayWalk walk(Vec3 origin, Vec3 direction, float maxDistance, float inflate) const;
    // Appends the ids first met in the next cell and gives that cell's entry distance; false
    // when the walk is over. Must not be mixed with other queries while a walk is in use.
    bool next(RayWalk& walk, std::vector<int>& out, float& enter) const;

    // Shrinks the occupied region to what is filed now and drops empty cells.
    void tighten();

private:
    struct Item {
        glm::ivec3 lo{0}, hi{0};
        bool present = false;
        bool large = false;
    };

    static std::uint64_t key(int x, int y, int z);
    bool cellRange(const Bounds& box, float margin, glm::ivec3& lo, glm::ivec3& hi) const;
    void file(int id, Item& item, const Bounds& box);
    void unfile(int id, Item& item);
    std::uint32_t nextStamp() const;
    void appendCell(int x, int y, int z, std::vector<int>& out, std::uint32_t stamp) const;
    void appendLarge(std::vector<int>& out, std::uint32_t stamp) const;

    float cellSize_;
    std::vector<Item> items_;
    std::vector<Bounds> boxes_;  // as last filed, for refiling under a new cell size
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
    std::vector<int> large_;
    std::size_t count_ = 0;
    std::size_t filedInCells_ = 0;
    glm::ivec3 occupiedLo_{0}, occupiedHi_{-1};  // empty while lo > hi
    mutable std::vector<std::uint32_t> seen_;
    mutable std::uint32_t stamp_ = 0;
};

} // namespace engine
