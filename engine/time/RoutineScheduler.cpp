/*
 * Runs coroutines in steps across frames. Starting one fills a slot record, links it to its owner
 * and runs the first step at once; a wait then notes its kind and time in the record, and the two
 * frame passes test each record and resume those that are due. Ending a routine destroys its frame
 * straight away, or after its current step if it is on the stack. The slot stays taken until
 * collection, which therefore has to run between passes for slots to be reused.
 */
#include "engine/time/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {
// The most recently constructed scheduler; current() hands it out.
RoutineScheduler* currentScheduler = nullptr;
// With resumeAt 1.0 and a clock sum of 0.9999995, the wait ends in this frame instead of one frame
// later.
constexpr double kSlack = 1e-6; // sums of frame times reach nominal waits on the expected frame
} // namespace

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) { currentScheduler = this; }

RoutineScheduler::~RoutineScheduler() {
    clear();
    // A scheduler constructed later may have taken over, and it must stay current.
    if (currentScheduler == this) currentScheduler = nullptr;
}

RoutineScheduler* RoutineScheduler::current() { return currentScheduler; }

// A stale id fails in two ways: a reused slot has a newer generation, and a finished but not yet
// reused slot has its record id set to 0.
RoutineRecord* RoutineScheduler::find(std::uint64_t id) const {
    auto slot = static_cast<std::size_t>(id >> 32);
    auto generation = static_cast<std::uint32_t>(id & 0xffffffffu);
    if (id == 0 || slot >= slots_.size() || generations_[slot] != generation) return nullptr;
    const RoutineRecord& r = slots_[slot];
    return r.id == id ? const_cast<RoutineRecord*>(&r) : nullptr;
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine) {
    auto frame = routine.release();
    if (!frame) return {};
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        generations_.push_back(0);
    }
    // Counting up before use makes a slot's first generation 1, so slot 0 starts with id 1 and not
    // the empty id 0. The third use of slot 2 gives (2 << 32) | 3 = 8589934595.
    std::uint32_t generation = ++generations_[slot];
    RoutineRecord& r = slots_[slot];
    r = RoutineRecord{};
    r.slot = slot;
    r.id = (static_cast<std::uint64_t>(slot) << 32) | generation;
    r.frame = frame;
    r.owner = &owner;
    r.ownerHandle = owner.handle();
    frame.promise().record = &r;
    order_.push_back(&r);
    ++live_;
    link(owner, r);
    // Copied first because a routine that ends in its first step has its record id zeroed by
    // finish().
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
        // The exception lives in the promise, which finish() destroys with the frame, so it is
        // copied out before being rethrown to whoever resumed the routine.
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
        // Cleared before destroying: destructors of the coroutine's locals may stop this routine
        // again, and must not find the frame a second time.
        record.frame = {};
        frame.destroy();
    }
    // The owner pointer is followed only while its handle is alive.
    if (HandleTable::alive(record.ownerHandle)) unlink(*record.owner, record);
    // The id doubles as a marker that keeps live_ from being lowered twice for one routine.
    if (record.id != 0) {
        --live_;
        record.until = nullptr;
        record.id = 0; // the handle no longer finds it; the slot is reused after collect()
    }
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
    // Waiting again during this pass records the current pass number, so the routine sits out
    // until a later one: suspended in pass 7 it resumes in 8, suspended in 8 it does not.
    if (endOfFrame) return r.wait == WaitKind::EndOfFrame && r.suspendedPass < pass_;
    if (r.suspendedFrame >= clock_.frameCount()) return false; // never twice in one frame
    switch (r.wait) {
    case WaitKind::NextFrame: return true;
    case WaitKind::GameSeconds: return clock_.timePrecise() + kSlack >= r.resumeAt;
    case WaitKind::RealSeconds: return clock_.realtimePrecise() + kSlack >= r.resumeAt;
    case WaitKind::Routine: return !running(r.waitingFor);
    // An empty condition counts as met.
    case WaitKind::Until: return !r.until || r.until();
    default: return false;
    }
}

void RoutineScheduler::resumeUpdatePass() {
    ++pass_;
    // Routines started during the pass are appended past n; their first step has already run
    // inside start().
    std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineRecord& r = *order_[i];
        if (due(r, false)) resume(r);
    }
}

void RoutineScheduler::resumeEndOfFramePass() {
    ++pass_;
    std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineRecord& r = *order_[i];
        if (due(r, true)) resume(r);
    }
}

void RoutineScheduler::collect() {
    // A step on the stack may belong to a pass that is walking order_ by index, so nothing is
    // removed until it returns.
    if (depth_ > 0) return;
    std::erase_if(order_, [this](RoutineRecord* r) {
        if (!r->finished || r->running) return false;
        // Freeing the slot together with its order_ entry keeps a reused record from being listed
        // twice.
        freeSlots_.push_back(r->slot);
        return true;
    });
}

void RoutineScheduler::stop(std::uint64_t id) {
    if (RoutineRecord* r = find(id)) finish(*r);
}

void RoutineScheduler::stopAll(Behaviour& owner) {
    // Finishing a routine takes it off its owner's list, except one still on the stack,
    // which stays until its step returns: go on after the last one left.
    RoutineRecord* kept = nullptr;
    for (;;) {
        RoutineRecord* r = kept ? kept->ownerNext : owner.firstRoutine_;
        if (!r) break;
        finish(*r);
        // With A, B, C listed and B on the stack, A is unlinked, B is kept, and the walk goes on
        // from B to C.
        if (r->inOwnerList) kept = r;
    }
}

void RoutineScheduler::link(Behaviour& owner, RoutineRecord& record) {
    record.ownerPrev = owner.lastRoutine_;
    record.ownerNext = nullptr;
    (owner.lastRoutine_ ? owner.lastRoutine_->ownerNext : owner.firstRoutine_) = &record;
    owner.lastRoutine_ = &record;
    record.inOwnerList = true;
}

void RoutineScheduler::unlink(Behaviour& owner, RoutineRecord& record) {
    if (!record.inOwnerList) return;
    (record.ownerPrev ? record.ownerPrev->ownerNext : owner.firstRoutine_) = record.ownerNext;
    (record.ownerNext ? record.ownerNext->ownerPrev : owner.lastRoutine_) = record.ownerPrev;
    record.ownerPrev = record.ownerNext = nullptr;
    record.inOwnerList = false;
}

bool RoutineScheduler::running(std::uint64_t id) const {
    RoutineRecord* r = find(id);
    return r && !r->finished;
}

std::size_t RoutineScheduler::count() const { return live_; }

void RoutineScheduler::clear() {
    for (RoutineRecord* r : order_) {
        // The records go away with the slots: no owner may keep pointing at them.
        if (r->inOwnerList && HandleTable::alive(r->ownerHandle)) {
            r->owner->firstRoutine_ = nullptr;
            r->owner->lastRoutine_ = nullptr;
        }
        if (r->frame && !r->running) {
            r->frame.destroy();
            r->frame = {};
        }
        r->finished = true;
        r->id = 0;
    }
    order_.clear();
    slots_.clear();
    generations_.clear();
    freeSlots_.clear();
    live_ = 0;
}

} // namespace engine
