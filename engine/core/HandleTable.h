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
    static Handled* resolve(Handle handle);
    static bool alive(Handle handle) { return resolve(handle) != nullptr; }
    static std::uint32_t liveCount();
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
