#pragma once
// A pick-up: drifts straight or homes on the player's ship, and on contact hands the ship
// a PickerInfo describing its effect (the ship applies it) and disappears. Started by the
// KvPickerSelfInit on its object whenever that object is enabled.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"
#include "game/Scripts/UnitsCore/Unit.h"

class Weapon;

class Picker : public Unit {
public:
    float moveSpeed = 0.0f;  // speed of either drift, world units per second
    float rotSpeed = 0.0f;   // turning factor of the homing drift, per second
    float radis = 0.0f;      // contact radius; 0 or less becomes 0.5 at Init
    float minCVAngle = 0.0f; // range of the homing drift's starting yaw, degrees
    float maxCVAngle = 0.0f;
    engine::Vec3 straightDir{0.0f}; // straight drift in own axes, used at its set length
    PickerMovementType movementType{};
    PickerType type{};
    int intValue = 0;
    float timeUp = 0.0f;
    // The plug-in's starting values. Each collection hands out a fresh copy of it, which
    // every weapon upgraded by that collection shares and counts down; this one is never spent.
    std::shared_ptr<WeaponPlugin> weaponPlugin;
    WeaponCarrierType upWCT{};
    engine::Ref<Weapon> newWeapon;

    void Init() override;
    void CLEAROBJECT() override;
    // A new record each call, with a new plug-in record made from weaponPlugin.
    PickerInfo GetPickerInfo() const;

    static void describe(engine::Schema<Picker>& s);

protected:
    // Collects the pick-up when a player's ship is within radis; first pass at once.
    engine::Routine UpdateContact();
    engine::Routine UpdateMoveToPlayer(engine::Ref<engine::Transform> player);
    engine::Routine UpdateMoveStraight();
};
