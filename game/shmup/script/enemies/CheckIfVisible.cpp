/*
 * Passes visibility callbacks to one switch that enables or disables the listed behaviours,
 * skipping empty references.
 */
#include "game/shmup/script/enemies/CheckIfVisible.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(CheckIfVisible);

void CheckIfVisible::describe(engine::Schema<CheckIfVisible>& s) { s.field("components", &CheckIfVisible::components); }

void CheckIfVisible::switchAll(bool on) {
    for (engine::Ref<engine::Behaviour>& component : components)
        if (engine::Behaviour* behaviour = component.get()) behaviour->setEnabled(on);
}

// The list starts switched off and waits for the first onBecameVisible.
void CheckIfVisible::onCreate() { switchAll(false); }

void CheckIfVisible::onBecameVisible() { switchAll(true); }

void CheckIfVisible::onBecameInvisible() { switchAll(false); }
