#pragma once
// The wave schedule: releases its waves one after another, each after its delay.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "game/shmup/script/enemies/enemyWaypoint/EnemyEmitter.h"

namespace shmup {

class EnemyEmitterManager : public engine::Behaviour {
public:
    struct EnemyEmission {
        engine::Ref<EnemyEmitter> emitter;
        float delay = 0.0f; // first entry: from the schedule's start; others: from the previous release

        static void describe(engine::Schema<EnemyEmission>& s);
    };

    std::vector<EnemyEmission> emitters;
    int count = 0;
    float nextEmission = 0.0f;
    bool endReached = false;

    // The schedule starts again at its first entry; also called by the stage restart.
    void StartMe();
    // Resets every wave of the schedule; the stage restart calls it before StartMe.
    void ResetEmitters();

    static void describe(engine::Schema<EnemyEmitterManager>& s);

protected:
    void onStart() override;
    void onUpdate() override;
};

} // namespace shmup
