/*
 * Keeps one volume number per world in a subsystem and reaches it through static functions, so no
 * listener component has to exist. Reading never creates the subsystem and gives 1 until a first
 * value is accepted. The forms without a world find the current one and hand over to the forms
 * that take it.
 */
#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/core/Subsystem.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/math/Scalar.h"

namespace engine {

ENGINE_COMPONENT(AudioListener);

namespace {
// The listener volume of one world, made when it is first set.
struct ListenerVolume final : Subsystem {
    using Subsystem::Subsystem;
    float value = 1.0f;
};
} // namespace

float AudioListener::volume(const World& world) {
    const auto* listener = world.findSubsystem<ListenerVolume>();
    return listener ? listener->value : 1.0f;
}

void AudioListener::setVolume(World& world, float volume) {
    // Tested before the clamp, so infinity is refused instead of being pulled to 1, and NaN never
    // reaches the stored value.
    if (!std::isfinite(volume)) {
        Log::warning(str("Listener volume ", volume, " refused; keeping ", AudioListener::volume(world)));
        return;
    }
    world.subsystem<ListenerVolume>().value = clamp01(volume);
}

float AudioListener::volume() {
    const World* world = World::currentOrNull();
    return world ? volume(*world) : 1.0f;
}

void AudioListener::setVolume(float volume) {
    World* world = World::currentOrNull();
    if (!world) {
        Log::error("Listener volume set without a world");
        return;
    }
    setVolume(*world, volume);
}

} // namespace engine
