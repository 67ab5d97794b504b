#pragma once
// An enemy ship: a unit with weapon mounts, one of five movement patterns chosen by its
// template's AIType, two steering steps (fly toward a point, turn toward a point) and the
// asteroid's ram test. The spawner and ship-launching weapons take copies from the pool and
// start them with Init for the Enemy team.
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/time/Routine.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"
#include "game/Scripts/UnitsCore/Unit.h"

class Weapon;

class SpaceShipAI : public Unit {
public:
    AIType type{};                      // movement pattern
    float moveSpeed = 0.0f;             // flying speed, world units per second
    float rotateSpeed = 0.0f;           // not read
    float movingRotSpeed = 0.0f;        // turning factor of both steering steps, per second
    int explodeHitHoint = 0;            // damage a ram deals to the player's ship
    float updateRotToTarDelay = 0.0f;   // RandomPos: pause after each completed turn to the player
    float FindNewRanAttPosDelay = 0.0f; // RandomPosUpdate: pause before flying to the next attack point
    float radis = 0.0f;                 // ram and arrival radius; 0 or less becomes 0.5 at Init
    Team team{};                        // run-time: the team given to Init
    std::vector<WeaponsCarrier> weaponCarriers;
    engine::LayerMask mTargetLayer; // run-time: the layers the weapons hit
    bool rotatingToPlayer = false;  // run-time: turning to the player after reaching the attack point

    // The base slot stays reachable beside the team form.
    using Unit::Init;
    // Starts the ship for a team: unit start, ram test, layer and target layers, movement.
    void Init(Team team);

    // One frame of flight along the ship's heading, turning toward the point; true (and no
    // movement) once the point is within radis.
    bool MoveTo(engine::Vec3 point);
    // One frame of turning toward the point; true (and no turn) once facing it within 2 degrees.
    bool RotateLookAt(engine::Vec3 point);
    // Arms every mounted weapon for automatic fire against mTargetLayer.
    void EnableWeapons();
    void InstallWeapon(Weapon* weapon, int carrierIndex);
    void UninstallWeapon(int carrierIndex);

    static void describe(engine::Schema<SpaceShipAI>& s);

protected:
    engine::Routine UpdateStraight(bool armWeapons);
    engine::Routine UpdateRandomPos();
    engine::Routine UpdateRandomPosUpdate();
    engine::Routine UpdateMoveToPlayer();
    engine::Routine UpdateAimPlayerStraight();

private:
    // The player's ship's pose, looked up once per routine; none when no ship is in play.
    static engine::Ref<engine::Transform> PlayerPose();
    // Where the player's ship is; its last known place once the object is gone.
    engine::Vec3 PlayerPosition(const engine::Ref<engine::Transform>& player);
    void FlyStraightDown();

    engine::Vec3 lastPlayerPosition_{0.0f};
};
