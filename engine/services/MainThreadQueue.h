#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to a world's main thread: outside services (and other threads) post result
// handlers here, and the world runs them at the start of a frame, after `frames` more
// frames have begun (0: the next frame). Posting is safe from any thread.
class MainThreadQueue {
public:
    void post(std::function<void()> work, int frames = 0);
    // Runs what is due; called once per frame by the world's services subsystem.
    void drain();
    void clear();
    std::size_t pending() const;

private:
    struct Item {
        std::function<void()> work;
        int frames;
    };
    mutable std::mutex mutex_;
    std::vector<Item> items_;
};

} // namespace engine
