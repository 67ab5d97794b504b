/*
 * Moves the object every frame in proportion to the frame's game time: a speed of 3 over 0.5 s
 * gives a distance of 1.5.
 */
#include "game/Scripts/Tools/KvTranslate.h"

#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(KvTranslate);

void KvTranslate::describe(engine::Schema<KvTranslate>& s) { s.field("speedAndDir", &KvTranslate::speedAndDir); }

void KvTranslate::onCreate() { thisT = &transform(); }

void KvTranslate::onUpdate() {
    if (!thisT) return;
    thisT->translate(speedAndDir * clock().deltaTime(), engine::Space::Self);
}
