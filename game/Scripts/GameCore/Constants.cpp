/*
 * Registers the record and exposes its six scene values by name to the engine's schema, so a
 * renamed key no longer matches data stored under it.
 */
#include "game/Scripts/GameCore/Constants.h"

#include "engine/core/TypeOf.h"

ENGINE_RECORD(Constants);

void Constants::describe(engine::Schema<Constants>& s) {
    s.field("sceneHigh", &Constants::sceneHigh)
        .field("cameraHigh", &Constants::cameraHigh)
        .field("playerUnitLayer", &Constants::playerUnitLayer)
        .field("enemyUnitLayer", &Constants::enemyUnitLayer)
        .field("shootObjectLayer", &Constants::shootObjectLayer)
        .field("pickerLayer", &Constants::pickerLayer);
}
