#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"

namespace engine {

// Where the game hears from (usually on the camera), and the one global listener volume
// that scales every source except those that ignore it. The mixer is not spatial: the
// listener's place is kept for a backend that wants it, and volume is all that counts here.
class AudioListener : public Behaviour {
public:
    // In [0, 1], 1 at start-up. Values outside are clamped; a non-finite value is refused.
    static float volume();
    static void setVolume(float volume);

    static void describe(Schema<AudioListener>& s) { (void)s; }
};

} // namespace engine
