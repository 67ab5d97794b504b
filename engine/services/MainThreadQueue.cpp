/*
 * Holds work from any thread in one locked list until the main thread drains it, once per frame.
 * Each drain counts every item down and runs those that are due in posting order.
 */
#include "engine/services/MainThreadQueue.h"

#include "engine/core/ProcessReset.h"

namespace engine {

ENGINE_PROCESS_RESET([] { MainThreadQueue::clear(); });

std::mutex& MainThreadQueue::mutex() {
    static std::mutex m;
    return m;
}

std::vector<MainThreadQueue::Item>& MainThreadQueue::items() {
    static std::vector<Item> i;
    return i;
}

void MainThreadQueue::post(std::function<void()> work, int frames) {
    std::lock_guard lock(mutex());
    items().push_back({std::move(work), frames < 0 ? 0 : frames});
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex());
        auto& list = items();
        for (auto it = list.begin(); it != list.end();) {
            // Tests the count before lowering it: 0 runs in the next drain, 2 waits through two
            // drains and runs in the third.
            if (it->frames-- <= 0) {
                due.push_back(std::move(it->work));
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: a handler may post more work.
    for (auto& work : due) work();
}

void MainThreadQueue::clear() {
    std::lock_guard lock(mutex());
    items().clear();
}

std::size_t MainThreadQueue::pending() {
    std::lock_guard lock(mutex());
    return items().size();
}

} // namespace engine
