#pragma once
#include <cstdint>

namespace engine {

class Handled;

// A weak name for an engine thing (object, component, asset): an index into the
// process-wide table plus the generation the slot had when the thing was made.
// Generations never repeat, so a handle to something destroyed never resolves again,
// not even after its slot was reused.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool isSet() const { return generation != 0; }
    friend bool operator==(Handle a, Handle b) = default;
};

class HandleTable {
public:
    static Handle acquire(Handled* target);
    static void release(Handle handle);
    // Here, so that reading a Ref inlines: it happens all over every frame.
    static Handled* resolve(Handle handle) {
        if (handle.index == 0 || handle.index >= slotCount_) return nullptr;
        const Slot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.target : nullptr;
    }
    static bool alive(Handle handle) { return resolve(handle) != nullptr; }
    static std::uint32_t liveCount();

    struct Slot {
        Handled* target = nullptr;
        std::uint32_t generation = 0;
    };

private:
    // The table's slots as acquire last left them.
    static inline const Slot* slots_ = nullptr;
    static inline std::uint32_t slotCount_ = 0;
};

// Base of everything a Ref can name. Not copyable: identity is the point.
class Handled {
public:
    Handled() : handle_(HandleTable::acquire(this)) {}
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;
    virtual ~Handled() { HandleTable::release(handle_); }

    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

} // namespace engine
