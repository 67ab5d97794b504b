#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace Stravane {

// An enemy's health. At 0 or less it tells the level (once) and switches its object off.
class exampleEnemyHealth : public engine::Behaviour {
public:
    int health = 100;
    std::string message = "CountUp";
    engine::Ref<engine::Object> messageTaret;

    void Damage(float power);

    static void describe(engine::Schema<exampleEnemyHealth>& s);

protected:
    void onStart() override;
    void onUpdate() override;
};

} // namespace Stravane
