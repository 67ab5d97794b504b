#include "engine/time/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/io/log/Log.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {
RoutineScheduler* currentScheduler = nullptr;
constexpr double kSlack = 1e-6; // sums of frame times reach nominal waits on the expected frame
} // namespace

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) { currentScheduler = this; }

RoutineScheduler::~RoutineScheduler() {
    clear();
    if (currentScheduler == this) currentScheduler = nullptr;
}

RoutineScheduler* RoutineScheduler::current() { return currentScheduler; }

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine) {
    auto frame = routine.release();
    if (!frame) return {};
    auto record = std::make_unique<RoutineRecord>();
    record->id = nextId_++;
    record->frame = frame;
    record->owner = &owner;
    record->ownerHandle = owner.handle();
    frame.promise().record = record.get();
    RoutineRecord& r = *record;
    records_.push_back(std::move(record));
    byId_[r.id] = &r;
    owner.routines_.push_back(&r);
    std::uint64_t id = r.id;
    resume(r); // the first step runs inside the starting call
    return RoutineHandle(id);
}

void RoutineScheduler::resume(RoutineRecord& record) {
    if (record.finished || !record.frame) return;
    record.wait = WaitKind::None;
    record.running = true;
    ++depth_;
    record.frame.resume();
    --depth_;
    record.running = false;
    if (record.frame.done()) {
        auto error = record.frame.promise().error;
        finish(record);
        if (error) std::rethrow_exception(error);
        return;
    }
    if (record.finished) finish(record); // stopped during its own step: free it now
}

void RoutineScheduler::finish(RoutineRecord& record) {
    record.finished = true;
    if (record.running) return; // still on the stack; freed when its step returns
    if (record.frame) {
        auto frame = record.frame;
        record.frame = {};
        frame.destroy();
    }
    if (HandleTable::alive(record.ownerHandle)) std::erase(record.owner->routines_, &record);
    byId_.erase(record.id);
}

void RoutineScheduler::suspend(RoutineRecord& record, WaitKind kind, double seconds) {
    record.wait = kind;
    record.suspendedFrame = clock_.frameCount();
    record.suspendedPass = pass_;
    switch (kind) {
    case WaitKind::GameSeconds: record.resumeAt = clock_.timePrecise() + seconds; break;
    case WaitKind::RealSeconds: record.resumeAt = clock_.realtimePrecise() + seconds; break;
    default: record.resumeAt = 0.0; break;
    }
}

bool RoutineScheduler::due(const RoutineRecord& r, bool endOfFrame) const {
    if (r.finished || r.running || !r.frame) return false;
    if (endOfFrame) return r.wait == WaitKind::EndOfFrame && r.suspendedPass < pass_;
    if (r.suspendedFrame >= clock_.frameCount()) return false; // never twice in one frame
    switch (r.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::GameSeconds: return clock_.timePrecise() + kSlack >= r.resumeAt;
    case WaitKind::RealSeconds: return clock_.realtimePrecise() + kSlack >= r.resumeAt;
    case WaitKind::Routine: return !running(r.waitingFor);
    case WaitKind::Until: return !r.until || r.until();
    default: return false;
    }
}

void RoutineScheduler::resumeUpdatePass() {
    ++pass_;
    std::size_t n = records_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineRecord& r = *records_[i];
        if (due(r, false)) resume(r);
    }
}

void RoutineScheduler::resumeEndOfFramePass() {
    ++pass_;
    std::size_t n = records_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineRecord& r = *records_[i];
        if (due(r, true)) resume(r);
    }
}

void RoutineScheduler::collect() {
    std::erase_if(records_, [](const std::unique_ptr<RoutineRecord>& r) { return r->finished && !r->running; });
}

void RoutineScheduler::stop(std::uint64_t id) {
    auto it = byId_.find(id);
    if (it != byId_.end()) finish(*it->second);
}

void RoutineScheduler::stopAll(Behaviour& owner) {
    auto list = owner.routines_;
    for (RoutineRecord* r : list) finish(*r);
}

bool RoutineScheduler::running(std::uint64_t id) const {
    auto it = byId_.find(id);
    return it != byId_.end() && !it->second->finished;
}

std::size_t RoutineScheduler::count() const { return byId_.size(); }

void RoutineScheduler::clear() {
    for (auto& r : records_) {
        if (r->frame && !r->running) {
            r->frame.destroy();
            r->frame = {};
        }
        r->finished = true;
    }
    records_.clear();
    byId_.clear();
}

} // namespace engine
