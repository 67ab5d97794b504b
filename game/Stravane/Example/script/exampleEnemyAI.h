#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace Stravane {

class NavAgent;

// An enemy that walks after its target and fires a muzzle shot every `repeatTimer` seconds.
class exampleEnemyAI : public engine::Behaviour {
public:
    engine::Ref<NavAgent> agent;
    engine::Ref<engine::Transform> target;
    int number = 0;
    int count = 20;
    engine::Ref<engine::Transform> muzzule;
    float repeatTimer = 1.0f;
    float timerCount = 0.0f;

    void Shot();

    static void describe(engine::Schema<exampleEnemyAI>& s);

protected:
    void onStart() override;
    void onUpdate() override;
};

} // namespace Stravane
