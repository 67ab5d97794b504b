#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Animation;

// Advances every animation player of active objects once a frame, after the updates,
// routines and delayed calls and before the late updates, on the scaled frame time.
class AnimationSystem final : public Subsystem {
public:
    explicit AnimationSystem(World& world) : Subsystem(world) {}

    void add(Animation& animation);
    void beforeLateUpdate() override;
    void componentDestroyed(Component& component) override;

private:
    std::vector<Ref<Animation>> players_;
};

} // namespace engine
