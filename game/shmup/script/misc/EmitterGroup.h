/*
 * Keeps a master copy of the gun settings and references to the child guns that receive them.
 */
#pragma once
// A group of guns (its children) that share the group's settings and are armed together.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"

namespace shmup {

// The forward declaration is enough for the references held here; the source file includes the
// full type.
class Emitter;

class EmitterGroup : public engine::Behaviour {
public:
    bool becomeActiveWhenOnScreen = false;
    bool playerEmitter = false;
    engine::Ref<engine::Object> bullet;
    engine::Ref<engine::Object> shotWhiffFx;
    int blastLeght = 1;
    float blastFrequency = 0.2f;
    float pauseBetweenBlasts = 1.0f;
    bool blastOngoing = false;
    // Off by default, unlike in a single gun, and copied to the guns at setup.
    bool canShot = false;
    bool blastOnlyOnce = false;
    std::vector<engine::Ref<Emitter>> myEmitters;
    // Child count at the last setup, including children without a gun.
    int emitters = 0;
    float shotDispersion = 0.0f;
    float shotDispersionAngle = 0.0f;

    void SetupEmitters();
    void Shot();
    void ResetMe();

    static void describe(engine::Schema<EmitterGroup>& s);

protected:
    void onStart() override;
};

} // namespace shmup
