#include "engine/time/Routine.h"

#include "engine/time/RoutineScheduler.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace engine {

namespace {
// Free lists of coroutine frames by 64-byte size class; larger frames use the heap. A free
// frame holds the link to the next one, so giving one back never takes from the heap.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;
// A class that runs dry takes room for several frames at once (about this much), so a game
// that runs more routines at a time than ever before seldom goes to the heap for them.
constexpr std::size_t kSlabBytes = 16 * 1024;

struct FreeFrame {
    FreeFrame* next;
};
static_assert(sizeof(FreeFrame) <= kClassBytes);

// Plain pointers, never destroyed: frames freed during static destruction still have
// somewhere to go.
FreeFrame* freeFrames[kClasses] = {};

void give(std::size_t cls, void* frame) { freeFrames[cls] = ::new (frame) FreeFrame{freeFrames[cls]}; }
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = (size + kClassBytes - 1) / kClassBytes;
    if (cls >= kClasses) return ::operator new(size);
    if (FreeFrame* frame = freeFrames[cls]) {
        freeFrames[cls] = frame->next;
        return frame;
    }
    const std::size_t bytes = cls * kClassBytes;
    const std::size_t count = std::max<std::size_t>(1, kSlabBytes / bytes);
    auto* slab = static_cast<std::byte*>(::operator new(count* bytes));
    for (std::size_t i = count - 1; i > 0; --i) give(cls, slab + i * bytes);
    return slab;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t cls = (size + kClassBytes - 1) / kClassBytes;
    if (cls >= kClasses) {
        ::operator delete(frame);
        return;
    }
    give(cls, frame);
}

bool RoutineHandle::running() const {
    RoutineScheduler* s = RoutineScheduler::current();
    return id_ != 0 && s && s->running(id_);
}

void RoutineHandle::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineRecord* record = h.promise().record;
    record->waitingFor = id_;
    RoutineScheduler::current()->suspend(*record, WaitKind::Routine, 0.0);
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    RoutineScheduler::current()->suspend(*h.promise().record, kind, seconds);
}

void UntilAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineRecord* record = h.promise().record;
    // The condition moves into the record because the scheduler, not the awaiter, tests it from
    // now on.
    record->until = std::move(condition);
    RoutineScheduler::current()->suspend(*record, WaitKind::Until, 0.0);
}

} // namespace engine
