/*
 * Saves the local position and rotation once in onCreate and writes both back in onDisable; scale
 * is not restored.
 */
#include "game/Scripts/Tools/KvRestoreTransform.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(KvRestoreTransform);

void KvRestoreTransform::onCreate() {
    selfT = &transform();
    pos = selfT->localPosition();
    rot = selfT->localRotation();
}

void KvRestoreTransform::onDisable() {
    if (!selfT) return;
    selfT->setLocalPosition(pos);
    selfT->setLocalRotation(rot);
}
