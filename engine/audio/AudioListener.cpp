#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/math/Scalar.h"

namespace engine {

ENGINE_COMPONENT(AudioListener);

namespace {
float listenerVolume = 1.0f;
} // namespace

ENGINE_PROCESS_RESET([] { listenerVolume = 1.0f; });

float AudioListener::volume() { return listenerVolume; }

void AudioListener::setVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::warning(str("Listener volume ", volume, " refused; keeping ", listenerVolume));
        return;
    }
    listenerVolume = clamp01(volume);
}

} // namespace engine
