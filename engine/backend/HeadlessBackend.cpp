/*
 * Steps the world by one constant frame time; rates below 1 count as 1, giving one-second frames.
 */
#include "engine/backend/HeadlessBackend.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

HeadlessBackend::HeadlessBackend(int framesPerSecond) : frameTime_(1.0 / std::max(1, framesPerSecond)) {}

bool HeadlessBackend::frame(World& world) {
    world.step(frameTime_);
    return true;
}

} // namespace engine
