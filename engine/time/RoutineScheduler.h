#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/HandleTable.h"
#include "engine/time/Routine.h"

namespace engine {

class Behaviour;
class Clock;

// One live routine. The scheduler owns it; its behaviour keeps a list for stopping.
struct RoutineRecord {
    std::uint64_t id = 0;
    std::coroutine_handle<Routine::promise_type> frame;
    Behaviour* owner = nullptr;
    Handle ownerHandle;
    WaitKind wait = WaitKind::None;
    double resumeAt = 0.0;         // game or real seconds, by `wait`
    std::uint64_t suspendedFrame = 0;
    std::uint64_t suspendedPass = 0;
    std::uint64_t waitingFor = 0;   // routine id, for WaitKind::Routine
    std::function<bool()> until;    // for WaitKind::Until
    bool running = false;           // inside resume() right now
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

    const Clock& clock_;
    std::vector<std::unique_ptr<RoutineRecord>> records_;
    std::unordered_map<std::uint64_t, RoutineRecord*> byId_;
    std::uint64_t nextId_ = 1;
    std::uint64_t pass_ = 1;
    int depth_ = 0;
};

} // namespace engine
