/*
 * Runs due service answers as the world begins a frame.
 */
#include "engine/services/ServicesSystem.h"

#include "engine/services/MainThreadQueue.h"

namespace engine {

void ServicesSystem::frameBegin() { MainThreadQueue::drain(); }

} // namespace engine
