#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace Stravane {

// One burst of `emitCount` particles at `emitter`'s position, `delay` seconds after its first
// frame.
class exampleExplosion : public engine::Behaviour {
public:
    int particleNumber = 0;
    int emitCount = 0;
    float delay = 0.0f;
    engine::Ref<engine::Transform> emitter; // its own pose unless the scene says otherwise

    void Emit();

    static void describe(engine::Schema<exampleExplosion>& s);

protected:
    void onCreate() override;
    void onStart() override;
};

} // namespace Stravane
