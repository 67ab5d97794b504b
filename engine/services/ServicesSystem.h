#pragma once
#include <functional>
#include <memory>

#include "engine/core/Subsystem.h"

namespace engine {

class Advertising;
class Leaderboard;
class MainThreadQueue;

// A world's outside services (a local stand-in of each unless one was installed) and the
// queue their answers come back through, run at the start of every frame, before any
// onStart or update.
class ServicesSystem final : public Subsystem {
public:
    explicit ServicesSystem(World& world);
    ~ServicesSystem() override;
    int order() const override { return -50; }
    void frameBegin() override;

    Leaderboard& leaderboard();
    void install(std::unique_ptr<Leaderboard> service);
    Advertising& advertising();
    void install(std::unique_ptr<Advertising> service);

    MainThreadQueue& queue() { return *queue_; }
    // A service's answer for the world stepping now, `frames` frames later; without a world it
    // is dropped with an error line naming `what` answered.
    static void deliver(std::function<void()> work, int frames, const char* what);
    // For a thread that may outlive the world: its posts after the world has gone are dropped.
    std::weak_ptr<MainThreadQueue> sharedQueue() const { return queue_; }

private:
    std::unique_ptr<Leaderboard> leaderboard_;
    std::unique_ptr<Advertising> advertising_;
    std::shared_ptr<MainThreadQueue> queue_;
};

} // namespace engine
