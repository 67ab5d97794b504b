#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Schema.h"

namespace engine {

class World;

// Where the game hears from (usually on the camera), and the one listener volume of its
// world that scales every source except those that ignore it. The mixer is not spatial: the
// listener's place is kept for a backend that wants it, and volume is all that counts here.
class AudioListener : public Behaviour {
public:
    // In [0, 1], 1 at start-up. Values outside are clamped; a non-finite value is refused.
    // The forms without a world use World::current(); with no world the volume reads 1.
    static float volume();
    static void setVolume(float volume);
    static float volume(const World& world);
    static void setVolume(World& world, float volume);

    static void describe(Schema<AudioListener>& s) { (void)s; }
};

} // namespace engine
