#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread: outside services (and other threads) post result
// handlers here, and the world runs them at the start of a frame, after `frames` more
// frames have begun (0: the next frame).
class MainThreadQueue {
public:
    static void post(std::function<void()> work, int frames = 0);
    // Runs what is due; called once per frame by the world's services subsystem.
    static void drain();
    static void clear();
    static std::size_t pending();

private:
    struct Item {
        std::function<void()> work;
        int frames;
    };
    static std::mutex& mutex();
    static std::vector<Item>& items();
};

} // namespace engine
