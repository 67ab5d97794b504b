/*
 * Keeps the process-wide table of slots that handles point into. A freed slot is reused before the
 * table grows, and acquire stamps it with a fresh generation, so a handle to the former occupant
 * no longer matches.
 */
#include "engine/core/HandleTable.h"

#include <vector>

namespace engine {

namespace {
using Slot = HandleTable::Slot;

struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty so a zero handle never resolves
    std::vector<std::uint32_t> free;
    std::uint32_t nextGeneration = 1;
    std::uint32_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}
} // namespace

Handle HandleTable::acquire(Handled* target) {
    Table& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
        // Growing may move the vector's storage, so the pointer and count that resolve reads are
        // refreshed here; reusing a freed slot moves nothing.
        slots_ = t.slots.data();
        slotCount_ = static_cast<std::uint32_t>(t.slots.size());
    }
    Slot& slot = t.slots[index];
    slot.target = target;
    slot.generation = t.nextGeneration++;
    ++t.live;
    return Handle{index, slot.generation};
}

void HandleTable::release(Handle handle) {
    Table& t = table();
    if (handle.index == 0 || handle.index >= t.slots.size()) return;
    Slot& slot = t.slots[handle.index];
    if (slot.generation != handle.generation) return;
    slot.target = nullptr;
    // Clearing the generation makes a second release of the same handle stop at the check above.
    slot.generation = 0;
    t.free.push_back(handle.index);
    --t.live;
}

std::uint32_t HandleTable::liveCount() { return table().live; }

} // namespace engine
