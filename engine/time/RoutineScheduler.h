#pragma once
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/HandleTable.h"
#include "engine/time/Routine.h"

namespace engine {

class Behaviour;
class Clock;

// One live routine. The scheduler owns it; its behaviour keeps a list for stopping.
struct RoutineRecord {
    std::uint32_t slot = 0;
    std::uint64_t id = 0; // slot index in the high half, the slot's generation in the low half
    std::coroutine_handle<Routine::promise_type> frame;
    Behaviour* owner = nullptr;
    Handle ownerHandle;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0; // game or real seconds, by `wait`
    std::uint64_t suspendedFrame = 0;
    std::uint64_t suspendedPass = 0;
    std::uint64_t waitingFor = 0;       // routine id, for WaitKind::Routine
    std::function<bool()> until;        // for WaitKind::Until
    RoutineRecord* ownerPrev = nullptr; // the owner's list of its routines
    RoutineRecord* ownerNext = nullptr;
    bool inOwnerList = false;
    bool running = false; // inside resume() right now
    bool finished = false;
};

// Runs every routine of a world. Routines resume in the order they were started.
// A routine ended from inside its own step (its object deactivated, say) finishes
// that step and is freed once it suspends; it never runs again.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();

    RoutineHandle start(Behaviour& owner, Routine routine);
    void stop(std::uint64_t id);
    void stopAll(Behaviour& owner);
    bool running(std::uint64_t id) const;
    std::size_t count() const;

    // Frame passes (the world calls these).
    void resumeUpdatePass();
    void resumeEndOfFramePass();
    void collect();

    // Called by awaiters.
    void suspend(RoutineRecord& record, WaitKind kind, double seconds);
    static RoutineScheduler* current();

    void clear();

private:
    void resume(RoutineRecord& record);
    void finish(RoutineRecord& record);
    bool due(const RoutineRecord& record, bool endOfFrame) const;

    RoutineRecord* find(std::uint64_t id) const;
    static void link(Behaviour& owner, RoutineRecord& record);
    static void unlink(Behaviour& owner, RoutineRecord& record);

    // Records live in a deque (stable addresses) and are reused, so starting routines
    // in a steady game allocates nothing but the coroutine frame (itself pooled).
    const Clock& clock_;
    std::deque<RoutineRecord> slots_;
    std::vector<std::uint32_t> generations_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<RoutineRecord*> order_; // live records in start order
    std::size_t live_ = 0;
    std::uint64_t pass_ = 1;
    int depth_ = 0;
};

} // namespace engine
