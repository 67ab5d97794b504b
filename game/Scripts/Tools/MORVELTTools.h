#pragma once
#include "engine/math/Math.h"
#include "engine/math/Rect.h"

class Weapon;

// Small stateless helpers of the main game.
class MORVELTTools {
public:
    // Whether the point lies in the rectangle of the play plane (x along world X, y along
    // world Z); every edge counts as inside and the point's height is ignored.
    static bool ContainInRect(const engine::Rect& rect, engine::Vec3 point);
    // A weapon's damage per second; positive infinity for a weapon without cooldown.
    static float GetDPS(const Weapon& weapon);
};
