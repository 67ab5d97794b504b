/*
 * Holds posted work under a lock and counts it down by one at each drain, running due items in
 * posting order.
 */
#include "engine/services/MainThreadQueue.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> work, int frames) {
    std::lock_guard lock(mutex_);
    items_.push_back({std::move(work), frames < 0 ? 0 : frames});
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        for (auto it = items_.begin(); it != items_.end();) {
            // Tested before the decrement: an item posted with 2 is passed over twice and runs in
            // the third drain.
            if (it->frames-- <= 0) {
                due.push_back(std::move(it->work));
                it = items_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: a handler may post more work.
    for (auto& work : due) work();
}

void MainThreadQueue::clear() {
    std::lock_guard lock(mutex_);
    items_.clear();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

} // namespace engine
