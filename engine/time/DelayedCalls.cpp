/*
 * Holds pending calls of named methods and makes each one once its game time has come. Entries are
 * appended by add(), and cancel() only flags them done, so a called method may cancel others while
 * run() is walking the list. Queries skip flagged entries, and run() erases them after its loop.
 */
#include "engine/time/DelayedCalls.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/time/Clock.h"

namespace engine {

void DelayedCalls::add(Behaviour& target, std::string method, float delay, float repeatRate) {
    // The frame number stored here keeps the call from firing before a later frame, even with a
    // zero or negative delay.
    calls_.push_back(Call{target.handle(), &target, std::move(method), clock_.timePrecise() + delay, repeatRate,
                          clock_.frameCount()});
}

void DelayedCalls::cancel(const Behaviour& target) {
    for (auto& c : calls_)
        if (c.target == target.handle()) c.done = true;
}

void DelayedCalls::cancel(const Behaviour& target, std::string_view method) {
    for (auto& c : calls_)
        if (c.target == target.handle() && c.method == method) c.done = true;
}

bool DelayedCalls::pending(const Behaviour& target) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.done && c.target == target.handle(); });
}

bool DelayedCalls::pending(const Behaviour& target, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.done && c.target == target.handle() && c.method == method;
    });
}

std::size_t DelayedCalls::count() const {
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.done; }));
}

void DelayedCalls::run() {
    // Without this slack, a due time missed by a rounding error would fire one frame late.
    constexpr double kSlack = 1e-6;
    double now = clock_.timePrecise();
    std::uint64_t frame = clock_.frameCount();
    std::size_t n = calls_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Index access throughout: a call may add calls and move the storage.
        if (calls_[i].done || calls_[i].frame >= frame || now + kSlack < calls_[i].due) continue;
        if (!HandleTable::alive(calls_[i].target)) {
            calls_[i].done = true;
            continue;
        }
        Behaviour* b = calls_[i].behaviour;
        // Copied out because the called method may add entries, which can move the string.
        std::string method = calls_[i].method;
        if (calls_[i].repeatRate < 0.0f) {
            // Flagged before the call, so pending() is already false inside the method unless it
            // schedules itself again.
            calls_[i].done = true;
        } else {
            // Counts from the old due time, so lateness does not add up: due 1.0 at rate 0.5,
            // fired at 1.1, is next due at 1.5.
            calls_[i].due += std::max(0.0f, calls_[i].repeatRate);
            calls_[i].frame = frame;
        }
        b->call(method);
    }
    std::erase_if(calls_, [](const Call& c) { return c.done; });
}

} // namespace engine
