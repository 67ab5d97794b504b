/*
 * Turns the object every frame in proportion to the frame's game time: a direction of 2 over 0.1 s
 * gives 7 degrees.
 */
#include "game/Scripts/Tools/KvRotate.h"

#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(KvRotate);

void KvRotate::describe(engine::Schema<KvRotate>& s) { s.field("direction", &KvRotate::direction); }

void KvRotate::onCreate() { thisT = &transform(); }

void KvRotate::onUpdate() {
    if (!thisT) return;
    thisT->rotate(direction * clock().deltaTime() * kDegreesPerUnit, engine::Space::Self);
}
