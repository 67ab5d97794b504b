#pragma once
// A rock that drifts down the play area at a random speed, tumbling, and rams the player's
// ship: the ship takes explodeHitHoint and the asteroid breaks up without score.
#include "engine/math/Math.h"
#include "game/Scripts/UnitsCore/Unit.h"

class Asteroid : public Unit {
public:
    float moveSpeedMin = 0.0f; // drift speed range, world units per second
    float moveSpeedMax = 0.0f;
    engine::Vec3 rotMin{0.0f}; // per-axis tumble rate range, degrees per second
    engine::Vec3 rotMax{0.0f};
    float radis = 0.0f;           // contact radius; 0 or less becomes 0.5 at Init
    int explodeHitHoint = 0;      // damage dealt to the player's ship on contact
    float moveSpeed = 0.0f;       // run-time: drawn at Init
    engine::Vec3 rotateDir{0.0f}; // run-time: drawn at Init

    void Init() override;
    void CLEAROBJECT() override;

    static void describe(engine::Schema<Asteroid>& s);

protected:
    void onUpdate() override;
};
