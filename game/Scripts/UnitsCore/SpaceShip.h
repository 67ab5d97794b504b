#pragma once
// The player's ship: a unit with weapon mounts, movement inside the scene bound, a banking
// roll while it moves sideways, manual or automatic fire, and the effects of collected
// pick-ups. The game controller takes one copy from the pool at every game start and
// starts it with Init for the Player team; the control schemes drive it through Move,
// MoveTo and Shoot. Its death is the unit's death (with gameOverOnDead it ends the game).
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/time/Routine.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"
#include "game/Scripts/UnitsCore/Unit.h"

class Weapon;

class SpaceShip : public Unit {
public:
    float moveSpeed = 0.0f;          // Move: world units per second per unit of direction; MoveTo: rate
    float rotateSpeed = 0.0f;        // rate of the banking interpolation, per second
    float turningRotateAngle = 0.0f; // roll at full bank, degrees
    float rotationOffset = 0.0f;     // bank fraction per world unit of sideways movement in one frame
    Team team{};                     // run-time: the team given to Init
    std::vector<WeaponsCarrier> weaponCarriers;
    engine::LayerMask mTargetLayer; // run-time: the layers the weapons hit
    engine::Rect sceneBound;        // run-time: the scene bound, copied when the ship is created

    // The base slot stays reachable beside the team form.
    using Unit::Init;
    void ApplyDamage(int point, bool igroneShield, bool score) override;
    // Starts the ship for a team: unit start, banking, layer and target layers, weapons armed.
    virtual void Init(Team team);

    // One frame of movement along world X and Z, kept inside the scene bound; y is ignored.
    void Move(engine::Vec3 direction);
    // One frame of easing toward a point clamped to the scene bound at the play-plane height.
    void MoveTo(engine::Vec3 position);
    // Fires the weapons that wait for the fire input; automatic ones fire by themselves.
    void Shoot();
    void AddNewPicker(PickerInfo picker);
    // Indices of the mounts of a type, in mount order; Side also takes LeftSide and RightSide.
    std::vector<int> GetWeaponCarriers(WeaponCarrierType type) const;
    // The same into a caller's list (cleared first).
    void GetWeaponCarriers(WeaponCarrierType type, std::vector<int>& indices) const;
    // The mounted weapons of a type take the tuning values of `weapon`.
    void ChangeWeapon(Weapon* weapon, WeaponCarrierType targetCarrierType);
    void InstallWeapon(Weapon* weapon, int carrierIndex);
    void UninstallWeapon(int carrierIndex);
    // Copies the automatic-fire setting into every mounted weapon.
    void UpdateAutomaticShoot();
    void DebugTest();

    // Shared with the enemy ships: the 16 tuning values a weapon change copies (all but the
    // muzzle), and the pool registration of the copied templates.
    static void CopyWeaponValues(const Weapon& from, Weapon& to);
    static void RegisterWeaponTemplates(const Weapon& weapon);
    // InstallWeapon for any list of mounts: the Weapon on the mount's pose object (added when
    // there is none) takes the values of `weapon` and the mount's pose as its muzzle, and
    // becomes the mount's weapon, unarmed. `owner` names the ship in error lines.
    static void InstallWeaponOn(std::vector<WeaponsCarrier>& mounts, const engine::Object& owner, Weapon* weapon,
                                int carrierIndex);
    // The mount at `carrierIndex`, or none with an error line naming `operation`.
    static WeaponsCarrier* MountAt(std::vector<WeaponsCarrier>& mounts, const engine::Object& owner,
                                   int carrierIndex, const char* operation);

    static void describe(engine::Schema<SpaceShip>& s);

protected:
    void onCreate() override;

    // Rolls the ship toward turningRotateAngle x the sideways movement of the last frame and
    // back to level when it stops. Started by Init; ends when the ship is deactivated.
    engine::Routine UpdateBanking();
};
