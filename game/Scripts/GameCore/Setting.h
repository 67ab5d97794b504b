#pragma once
#include "engine/core/Schema.h"
#include "engine/math/Math.h"

// The player's choices, kept between runs in the settings file. One live record belongs
// to the settings keeper; readers hold it and see every change.
class Setting {
public:
    float sensitivity = 0.5f;         // movement sensitivity of the tilt, touch-move and keyboard schemes
    engine::Vec3 calibratedAcc{0.0f}; // accelerometer reading taken as the tilt scheme's rest position
    bool automaticShoot = true;       // weapons fire by themselves whenever ready
    float sfx = 0.5f;                 // effects volume (the listener volume)
    float music = 1.0f;               // music volume
    int control = 2;                  // 0 tilt, 1 touch-follow, 2 touch-move, any other the keyboard
    int highscore = 0;                // best score reached on this device

    static void describe(engine::Schema<Setting>& s);
};
