/*
 * Picks the rotation rates in onCreate and applies them every frame, scaled by the frame's game
 * time so that the turn does not depend on the frame rate.
 */
#include "game/Scripts/Tools/KvRandomRotete.h"

#include "engine/core/TypeOf.h"
#include "engine/time/Clock.h"

ENGINE_COMPONENT(KvRandomRotete);

void KvRandomRotete::describe(engine::Schema<KvRandomRotete>& s) {
    s.field("minDir", &KvRandomRotete::minDir).field("maxDir", &KvRandomRotete::maxDir);
}

void KvRandomRotete::onCreate() {
    selfT = &transform();
    // One draw per axis, x then y then z.
    auto& random = engine::Random::global();
    // The generator is shared, so the number and order of these draws affect what its later users
    // receive.
    rotDir.x = random.range(minDir.x, maxDir.x);
    rotDir.y = random.range(minDir.y, maxDir.y);
    rotDir.z = random.range(minDir.z, maxDir.z);
}

void KvRandomRotete::onUpdate() {
    if (!selfT) return;
    selfT->rotate(rotDir * clock().deltaTime(), engine::Space::Self);
}
