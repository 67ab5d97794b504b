#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Object;
class ParticleEmitter;

// Steps every enabled emitter once per frame on scaled time, after the updates and
// before the late updates, then tells each collider object hit by an emitter's
// particles (onParticleCollision with the emitter's object) once per pair. An emitter set to
// destroyWhenFinished has its object destroyed in the step in which it finishes.
class ParticleSystem final : public Subsystem {
public:
    explicit ParticleSystem(World& world) : Subsystem(world) {}
    int order() const override { return 20; }
    void beforeLateUpdate() override;
    void componentDestroyed(Component& component) override;

    void add(ParticleEmitter& emitter);
    void remove(ParticleEmitter& emitter);
    const std::vector<ParticleEmitter*>& emitters() const { return emitters_; }
    // The live particles of every enabled emitter.
    int liveCount() const;

private:
    std::vector<ParticleEmitter*> emitters_;
    struct Hit {
        Ref<Object> collider;
        Ref<Object> emitter;
    };
    std::vector<Hit> hits_;
};

} // namespace engine
