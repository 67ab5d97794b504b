#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Dropdown;
class Slider;
class Transform;
} // namespace engine

namespace Stravane {

// The steering control panel: the drop-down picks a steering applied every frame to the
// emitter chosen by the `number` slider, with the `speed` slider as its amount; two buttons
// aim or set every particle's velocity from `Target`.
class exampleVectorController : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Target;
    engine::Ref<engine::Slider> number;
    engine::Ref<engine::Dropdown> type;
    engine::Ref<engine::Slider> speed;

    void LookPositiion();
    void llla();

    static void describe(engine::Schema<exampleVectorController>& s);

protected:
    void onUpdate() override;

private:
    int emitterNumber() const;
    float amount() const;
    engine::Vec3 targetPosition() const;
};

} // namespace Stravane
