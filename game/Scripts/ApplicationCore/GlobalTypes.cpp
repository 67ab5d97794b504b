/*
 * Registers the shared gameplay records with the engine and lists their fields by name, so that
 * scene content can fill them. Each describe function covers every field of its record, and a
 * field added to the header needs an entry here as well. The header only forward-declares the
 * object, transform, weapon, pick-up and ground types, so their full definitions are included
 * here.
 */
#include "game/Scripts/ApplicationCore/GlobalTypes.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"

#include "game/Scripts/GameCore/KvtGround.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/Picker.h"

ENGINE_RECORD(AIShipSpawnGroup);
ENGINE_RECORD(WeaponsCarrier);
ENGINE_RECORD(WeaponPlugin);
ENGINE_RECORD(PickerInfo);
ENGINE_RECORD(PickerSpawnInfo);
ENGINE_RECORD(KvtGroundSpawnInfo);
ENGINE_RECORD(ObjNMessage);
ENGINE_RECORD(OperationalPlace);
ENGINE_RECORD(OperationalPlaceGroup);

// The quoted names are the keys for the scene's values, so renaming a member must leave its string
// alone unless the content changes with it.
void AIShipSpawnGroup::describe(engine::Schema<AIShipSpawnGroup>& s) {
    s.field("groupName", &AIShipSpawnGroup::groupName)
        .field("ID", &AIShipSpawnGroup::ID)
        .field("asyncRoutine", &AIShipSpawnGroup::asyncRoutine)
        .field("spawnPosType", &AIShipSpawnGroup::spawnPosType)
        .field("spawnOption", &AIShipSpawnGroup::spawnOption)
        .field("minHardLevel", &AIShipSpawnGroup::minHardLevel)
        .field("maxHardLevel", &AIShipSpawnGroup::maxHardLevel)
        .field("nextSpawnDelay", &AIShipSpawnGroup::nextSpawnDelay)
        .field("spawnNumber", &AIShipSpawnGroup::spawnNumber)
        .field("perSpawnDelay", &AIShipSpawnGroup::perSpawnDelay)
        .field("teamOption", &AIShipSpawnGroup::teamOption)
        .field("TSDistStart", &AIShipSpawnGroup::TSDistStart)
        .field("TSDistGain", &AIShipSpawnGroup::TSDistGain);
}

void WeaponsCarrier::describe(engine::Schema<WeaponsCarrier>& s) {
    s.field("transform", &WeaponsCarrier::transform)
        .field("carrierType", &WeaponsCarrier::carrierType)
        .field("weapon", &WeaponsCarrier::weapon);
}

// Both amounts are listed whatever pluginOverride says; the record itself does not check that the
// matching one is filled.
void WeaponPlugin::describe(engine::Schema<WeaponPlugin>& s) {
    s.field("pluginOverride", &WeaponPlugin::pluginOverride)
        .field("timeUp", &WeaponPlugin::timeUp)
        .field("intValue", &WeaponPlugin::intValue)
        .field("floValue", &WeaponPlugin::floValue);
}

// weaponPlugin is a shared pointer and starts out null, so code that reads a pick-up of another
// type can find no plug-in here.
void PickerInfo::describe(engine::Schema<PickerInfo>& s) {
    s.field("type", &PickerInfo::type)
        .field("intValue", &PickerInfo::intValue)
        .field("timeUp", &PickerInfo::timeUp)
        .field("weaponPlugin", &PickerInfo::weaponPlugin)
        .field("upWCT", &PickerInfo::upWCT)
        .field("newWeapon", &PickerInfo::newWeapon);
}

// Nothing here keeps minNum at or below maxNum; the content has to.
void PickerSpawnInfo::describe(engine::Schema<PickerSpawnInfo>& s) {
    s.field("maxNum", &PickerSpawnInfo::maxNum)
        .field("minNum", &PickerSpawnInfo::minNum)
        .field("picker", &PickerSpawnInfo::picker);
}

void KvtGroundSpawnInfo::describe(engine::Schema<KvtGroundSpawnInfo>& s) {
    s.field("GD", &KvtGroundSpawnInfo::GD).field("NSI", &KvtGroundSpawnInfo::NSI).field("BD", &KvtGroundSpawnInfo::BD);
}

// The method is stored as text, so renaming one that a list entry calls, such as GameOver of the
// user interface, means changing the content too.
void ObjNMessage::describe(engine::Schema<ObjNMessage>& s) {
    s.field("obj", &ObjNMessage::obj).field("message", &ObjNMessage::message);
}

void OperationalPlace::describe(engine::Schema<OperationalPlace>& s) {
    s.field("xPos", &OperationalPlace::xPos).field("zPos", &OperationalPlace::zPos);
}

// Holds its places by value, so each group has its own copies, described in turn by
// OperationalPlace.
void OperationalPlaceGroup::describe(engine::Schema<OperationalPlaceGroup>& s) {
    s.field("operationalPlaces", &OperationalPlaceGroup::operationalPlaces)
        .field("isInUse", &OperationalPlaceGroup::isInUse);
}
