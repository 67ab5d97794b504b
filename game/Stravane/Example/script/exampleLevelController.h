#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Stravane {

// A demonstration level's flow: counts kills, shows rewards at the 3rd and 6th, shows the
// clear screen, and restarts the scene on death or on the K key.
class exampleLevelController : public engine::Behaviour {
public:
    int count = 0;
    engine::Ref<engine::Object> object1;
    engine::Ref<engine::Object> object2;
    engine::Ref<engine::Object> ClearUI;

    void CountUp();
    void Dead();
    void Clear();
    void RestartScene();
    // Whether the clear screen is up.
    bool cleared() const { return ClearUI && ClearUI->activeSelf(); }

    static void describe(engine::Schema<exampleLevelController>& s);

protected:
    void onUpdate() override;
};

} // namespace Stravane
