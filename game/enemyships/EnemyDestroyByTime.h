#pragma once
#include "engine/core/Behaviour.h"

// Removes its object `lifetime` game seconds after its first frame.
class EnemyDestroyByTime : public engine::Behaviour {
public:
    float lifetime = 0.0f;

    static void describe(engine::Schema<EnemyDestroyByTime>& s);

protected:
    void onStart() override;
};
