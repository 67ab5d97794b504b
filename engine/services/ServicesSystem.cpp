/*
 * Owns one world's services and the queue for their answers. Each service is created locally on
 * first use unless one was installed, and answers posted through `deliver` wait for a drain at a
 * frame's begin.
 */
#include "engine/services/ServicesSystem.h"

#include <string>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/services/LocalAdvertising.h"
#include "engine/services/LocalLeaderboard.h"
#include "engine/services/MainThreadQueue.h"

namespace engine {

ServicesSystem::ServicesSystem(World& world) : Subsystem(world), queue_(std::make_shared<MainThreadQueue>()) {}

// Defined here because destroying the owned services needs their full types, which the header only
// declares.
ServicesSystem::~ServicesSystem() = default;

void ServicesSystem::frameBegin() { queue_->drain(); }

Leaderboard& ServicesSystem::leaderboard() {
    if (!leaderboard_) leaderboard_ = std::make_unique<LocalLeaderboard>();
    return *leaderboard_;
}

// Destroys the previous service, so references obtained from `leaderboard()` end here. Installing
// null brings back a local one at the next request.
void ServicesSystem::install(std::unique_ptr<Leaderboard> service) { leaderboard_ = std::move(service); }

Advertising& ServicesSystem::advertising() {
    if (!advertising_) advertising_ = std::make_unique<LocalAdvertising>();
    return *advertising_;
}

void ServicesSystem::install(std::unique_ptr<Advertising> service) { advertising_ = std::move(service); }

void ServicesSystem::deliver(std::function<void()> work, int frames, const char* what) {
    if (World* world = World::currentOrNull())
        world->subsystem<ServicesSystem>().queue().post(std::move(work), frames);
    else
        Log::error(std::string(what) + " answer dropped: there is no world to deliver it to");
}

} // namespace engine
