#pragma once
// A reusable hit spark: plays its particle effect once, then waits inactive under the stage
// manager's spark holder until a bullet recycles it.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/particles/ParticleEmitter.h"

namespace shmup {

class Spark : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::ParticleEmitter> myParticleSystem;

    void SparkOn();
    void PutMeInGarbage();
    void RecycleMe(engine::Vec3 newPosition);

    static void describe(engine::Schema<Spark>& s);

protected:
    void onCreate() override;
};

} // namespace shmup
