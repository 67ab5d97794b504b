#include "engine/time/Routine.h"

#include "engine/time/RoutineScheduler.h"

namespace engine {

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
    record->until = std::move(condition);
    RoutineScheduler::current()->suspend(*record, WaitKind::Until, 0.0);
}

} // namespace engine
