#pragma once
// The main game's shared vocabulary: the records and enumerations that units, weapons,
// pick-ups, the spawner, the ground and the game controller pass between them.
//
// Records are plain data filled by scene content. Every field starts at 0, false or none;
// holders keep them by reference, so one record can be shared. A record that several
// holders must see change together (a pick-up's WeaponPlugin handed to several weapons)
// travels as std::shared_ptr.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"

namespace engine {
class Object;
class Transform;
template <typename T>
class Schema;
} // namespace engine

class Weapon;
class Picker;
class KvtGround;

// Enumerations, values from 0 in the order written.

ENGINE_ENUM(Team, Player, Enemy)
ENGINE_ENUM(AIType, Straight, RandomPos, RandomPosUpdate, MoveToPlayer, AimPlayerStraight)
ENGINE_ENUM(AttackPosType, TopHaftScreen, BottomHaftScreen, CenterTopScreen, CustomRect)
ENGINE_ENUM(SpawnPosType, ScreenTop, ScreenBottom)
ENGINE_ENUM(SpawnOption, Always, HardLevelEqualNGreaterThan, CurrentHardLevelOnly, BetweenHardLevel)
ENGINE_ENUM(TeamSpawnOption, Disable, BothSide, RandomPos)
ENGINE_ENUM(ShootObjectType, Straight, Laser, Rocket)
ENGINE_ENUM(AttackDir, Vertical, Horizontal)
ENGINE_ENUM(WeaponType, ShootObject, AIShip)
ENGINE_ENUM(WeaponPluginType, Damage, Cooldown, PerShootDelay, BulletSpeed, NumPerShoot)
ENGINE_ENUM(WeaponCarrierType, Center, Main, Side, LeftSide, RightSide, Back, Front)
ENGINE_ENUM(PickerType, FullHP, FullShield, GainHP, GainShield, InstallWeaponPlugin, ChangeWeapon, GainScore)
ENGINE_ENUM(PickerMovementType, None, MoveToPlayer, Straight)
ENGINE_ENUM(FirstGroundPositionOption, CenterOfScreen, FrontBound)

// One group of enemy ships for the spawner: which template (ID, an index into the
// spawner's list), how it enters, when it may come (hard-level rule), how many ships and
// in which formation. groupName is a label for people only.
struct AIShipSpawnGroup {
    std::string groupName;
    int ID = 0;
    bool asyncRoutine = false;
    SpawnPosType spawnPosType{};
    SpawnOption spawnOption{};
    int minHardLevel = 0;
    int maxHardLevel = 0;
    float nextSpawnDelay = 0.0f; // seconds
    int spawnNumber = 0;
    float perSpawnDelay = 0.0f; // seconds
    TeamSpawnOption teamOption{};
    float TSDistStart = 0.0f;
    float TSDistGain = 0.0f;

    static void describe(engine::Schema<AIShipSpawnGroup>& s);
};

// One weapon mount of a ship.
struct WeaponsCarrier {
    engine::Ref<engine::Transform> transform;
    WeaponCarrierType carrierType{};
    engine::Ref<Weapon> weapon;

    static void describe(engine::Schema<WeaponsCarrier>& s);
};

// A timed weapon modifier: which value it changes, the time it has left (seconds) and its
// amount (intValue for damage and shots per burst, floValue for the time and speed values).
struct WeaponPlugin {
    WeaponPluginType pluginOverride{};
    float timeUp = 0.0f;
    int intValue = 0;
    float floValue = 0.0f;

    static void describe(engine::Schema<WeaponPlugin>& s);
};

// What a collected pick-up does. The plug-in is shared with every weapon that installs it.
struct PickerInfo {
    PickerType type{};
    int intValue = 0;
    float timeUp = 0.0f;
    std::shared_ptr<WeaponPlugin> weaponPlugin;
    WeaponCarrierType upWCT{};
    engine::Ref<Weapon> newWeapon;

    static void describe(engine::Schema<PickerInfo>& s);
};

// A unit's drop on death: between minNum and maxNum copies of the pick-up template.
struct PickerSpawnInfo {
    int maxNum = 0;
    int minNum = 0;
    engine::Ref<Picker> picker;

    static void describe(engine::Schema<PickerSpawnInfo>& s);
};

// A ground tile with its next-spawn interval and its bound, as the tile reports them.
struct KvtGroundSpawnInfo {
    engine::Ref<KvtGround> GD;
    float NSI = 0.0f;
    engine::Rect BD;

    static void describe(engine::Schema<KvtGroundSpawnInfo>& s);
};

// One entry of the game controller's game-over list: the method named `message` is
// called by name on `obj`.
struct ObjNMessage {
    engine::Ref<engine::Object> obj;
    std::string message;

    static void describe(engine::Schema<ObjNMessage>& s);
};

// A point of the play plane.
struct OperationalPlace {
    float xPos = 0.0f;
    float zPos = 0.0f;

    static void describe(engine::Schema<OperationalPlace>& s);
};

struct OperationalPlaceGroup {
    std::vector<OperationalPlace> operationalPlaces;
    bool isInUse = false;

    static void describe(engine::Schema<OperationalPlaceGroup>& s);
};
