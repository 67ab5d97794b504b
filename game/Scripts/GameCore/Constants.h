#pragma once
#include "engine/core/Schema.h"

// Scene values of the main game, set on the settings keeper: the play plane's height,
// the camera's height and the collision layers of each kind of object.
class Constants {
public:
    float sceneHigh = 0.0f;  // world height of the play plane
    float cameraHigh = 0.0f; // world height at which the camera is placed
    int playerUnitLayer = 0;
    int enemyUnitLayer = 0;   // enemy ships and asteroids
    int shootObjectLayer = 0; // projectiles
    int pickerLayer = 0;      // pick-ups

    static void describe(engine::Schema<Constants>& s);
};
