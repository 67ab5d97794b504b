#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Slider;
}

namespace Stravane {

// While the middle button is held, pushes every live particle of every registry emitter along
// its own forward axis, draining the slider; otherwise the slider fills up again.
class exampleParticleAddVector : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;

    static void describe(engine::Schema<exampleParticleAddVector>& s);

protected:
    void onUpdate() override;

private:
    bool reportedUnsteerable_ = false;
};

} // namespace Stravane
