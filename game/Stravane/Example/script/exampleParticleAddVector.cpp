#include "game/Stravane/Example/script/exampleParticleAddVector.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/input/Input.h"
#include "engine/time/Clock.h"
#include "engine/ui/Slider.h"
#include "game/Stravane/Example/script/DemoRegistry.h"

ENGINE_COMPONENT(Stravane::exampleParticleAddVector);

namespace Stravane {

void exampleParticleAddVector::describe(engine::Schema<exampleParticleAddVector>& s) {
    s.field("slider", &exampleParticleAddVector::slider);
}

void exampleParticleAddVector::onUpdate() {
    if (!slider) return;
    if (engine::Input::getMouseButton(2)) {
        const engine::Vec3 push = transform().forward() * slider->value() * clock().deltaTime();
        const int n = DemoRegistry::emitterCount();
        const int steerable = DemoRegistry::bufferCount();
        for (int i = 0; i < n; ++i) {
            // An emitter added after set-up has no registry buffer: the registry's error for
            // it is written at the first push only, not every frame.
            if (i >= steerable && reportedUnsteerable_) continue;
            DemoRegistry::addVelocity(i, push);
        }
        if (n > steerable) reportedUnsteerable_ = true;
        slider->setValue(slider->value() - 1.0f);
    } else {
        slider->setValue(slider->value() + 1.0f);
    }
}

} // namespace Stravane
