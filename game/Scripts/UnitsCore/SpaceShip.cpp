/*
 * Implements the player's ship as a set of weapon mounts on a moving, banking unit. Init gives the
 * ship its layer and target mask and arms the mounted weapons; Move and MoveTo then shift the
 * transform, and the banking routine reads the resulting change of x to roll the ship. Pick-ups
 * enter through AddNewPicker, which either changes the unit itself or goes through the mounts of
 * one carrier type. Weapon changes and installs copy values into a Weapon on the mount instead of
 * mounting the one passed in. The static mount helpers hold no ship state, so SpaceShipAI uses
 * them on its own list.
 */
#include "game/Scripts/UnitsCore/SpaceShip.h"

#include <string>

#include "engine/core/LentList.h"
#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/ShootObject.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/SpaceShipAI.h"

ENGINE_COMPONENT(SpaceShip);

namespace {

// Below the minimum gives the minimum, else above the maximum gives the maximum; a
// mirrored range therefore ends on its maximum instead of being undefined.
float ClampAxis(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

} // namespace

// The run-time fields team, mTargetLayer and sceneBound are left out of the schema because Init
// and onCreate fill them.
void SpaceShip::describe(engine::Schema<SpaceShip>& s) {
    s.base<Unit>()
        .field("moveSpeed", &SpaceShip::moveSpeed)
        .field("rotateSpeed", &SpaceShip::rotateSpeed)
        .field("turningRotateAngle", &SpaceShip::turningRotateAngle)
        .field("rotationOffset", &SpaceShip::rotationOffset)
        .field("weaponCarriers", &SpaceShip::weaponCarriers)
        .message("DebugTest", &SpaceShip::DebugTest)
        .message("Shoot", &SpaceShip::Shoot);
}

void SpaceShip::onCreate() {
    Unit::onCreate();
    sceneBound = GameManager::GetSceneBound();
}

void SpaceShip::ApplyDamage(int point, bool igroneShield, bool score) { Unit::ApplyDamage(point, igroneShield, score); }

void SpaceShip::Init(Team newTeam) {
    Unit::Init();
    startRoutine(UpdateBanking());
    team = newTeam;
    // A team that is neither Enemy nor Player keeps the empty mask and the layer the object
    // already had.
    engine::LayerMask mask = engine::LayerMask::none();
    if (team == Team::Enemy) {
        object().setLayer(GameManager::GetEnemyUnitsLayer());
        mask = engine::LayerMask::of({GameManager::GetPlayerUnitLayer()});
    } else if (team == Team::Player) {
        object().setLayer(GameManager::GetPlayerUnitLayer());
        mask = engine::LayerMask::of({GameManager::GetEnemyUnitsLayer()});
    }
    mTargetLayer = mask;
    const bool automatic = GameManager::GetSetting()->automaticShoot;
    for (const WeaponsCarrier& mount : weaponCarriers) {
        if (Weapon* weapon = mount.weapon.get()) {
            // The fire mode is set before WeaponEnable, so the weapon is never armed with the mode
            // of an earlier run.
            weapon->automaticShoot = automatic;
            weapon->WeaponEnable(mTargetLayer);
        }
    }
}

// ---------------------------------------------------------------- movement

void SpaceShip::Move(engine::Vec3 direction) {
    const float step = clock().deltaTime() * moveSpeed;
    // The direction is not normalised: with a step of 0.2, (1, 0, 0) moves 0.2 units while (1, 0,
    // 1) moves about 0.28. The height stays what it was.
    engine::Vec3 p = thisT->position() + engine::Vec3(direction.x, 0.0f, direction.z) * step;
    p.x = ClampAxis(p.x, sceneBound.x, sceneBound.x + sceneBound.width);
    // The bound is a rectangle of the play plane, so its y and height limit world Z.
    p.z = ClampAxis(p.z, sceneBound.y, sceneBound.y + sceneBound.height);
    thisT->setPosition(p);
}

void SpaceShip::MoveTo(engine::Vec3 position) {
    // The share of the remaining way covered this frame. With moveSpeed 5 and a 0.02 s frame it is
    // 0.1, so a ship at x 0 heading for 10 goes to 1, then to 1.9. The upper limit of 1 keeps a
    // long frame from carrying the ship past the target.
    const float t = ClampAxis(moveSpeed * clock().deltaTime(), 0.0f, 1.0f);
    const engine::Vec3 target(ClampAxis(position.x, sceneBound.x, sceneBound.x + sceneBound.width),
                              GameManager::GetSceneHigh(),
                              ClampAxis(position.z, sceneBound.y, sceneBound.y + sceneBound.height));
    const engine::Vec3 current = thisT->position();
    thisT->setPosition(current + (target - current) * t);
}

engine::Routine SpaceShip::UpdateBanking() {
    // Taking the position and clearing the flag here keeps the placement at spawn from counting as
    // sideways movement in the first frame.
    engine::Vec3 lastPosition = thisT->position();
    thisT->hasChanged = false;
    for (;;) {
        const float factor = clock().deltaTime() * rotateSpeed;
        if (thisT->hasChanged) {
            const engine::Vec3 current = thisT->position();
            // Turns sideways movement into a bank between -1 and 1. With rotationOffset 2, a move
            // of 0.25 units gives 0.5, and a turningRotateAngle of 30 then asks for 15 degrees; a
            // move of 1 unit would give 2 and is held at 1, the full 30 degrees.
            const float a = ClampAxis((current.x - lastPosition.x) * rotationOffset, -1.0f, 1.0f);
            // The wanted rotation has no pitch or yaw, so any other turn the ship has picked up is
            // eased away along with the roll.
            const engine::Quat bank = engine::euler(0.0f, 0.0f, turningRotateAngle * a);
            thisT->setRotation(engine::slerp(thisT->rotation(), bank, factor));
            lastPosition = current;
            // Cleared after setRotation, so the routine's own turn leaves no change marked for the
            // next frame.
            thisT->hasChanged = false;
        } else {
            thisT->setRotation(engine::slerp(thisT->rotation(), engine::kQuatIdentity, factor));
        }
        co_await engine::nextFrame();
    }
}

// ---------------------------------------------------------------- fire

void SpaceShip::Shoot() {
    // A weapon set to fire by itself needs no input; the others fire now. This also keeps a
    // ship firing when the setting is switched during a run, before Init copies it again.
    for (const WeaponsCarrier& mount : weaponCarriers)
        if (Weapon* weapon = mount.weapon.get(); weapon && !weapon->automaticShoot) weapon->Shoot();
}

void SpaceShip::UpdateAutomaticShoot() {
    const bool automatic = GameManager::GetSetting()->automaticShoot;
    for (const WeaponsCarrier& mount : weaponCarriers)
        if (Weapon* weapon = mount.weapon.get()) weapon->automaticShoot = automatic;
}

void SpaceShip::DebugTest() { ApplyDamage(5, false, true); }

// ---------------------------------------------------------------- pick-ups and weapons

void SpaceShip::AddNewPicker(PickerInfo picker) {
    // The type decides which fields of the record count: intValue is hit points, shield or score
    // depending on the case, and the FullHP and FullShield cases read no amount at all.
    switch (picker.type) {
    case PickerType::FullHP:
        GainHPToFull();
        break;
    case PickerType::FullShield:
        GainShieldToFull();
        break;
    case PickerType::GainHP:
        GainHP(picker.intValue);
        break;
    case PickerType::GainShield:
        GainShield(picker.intValue);
        break;
    case PickerType::InstallWeaponPlugin: {
        if (!picker.weaponPlugin) {
            engine::Log::warning(object().name() + ": a weapon plug-in pick-up without a plug-in; ignored.");
            break;
        }
        const engine::LentList<int> indices;
        // Mounts of the type that carry no weapon are passed over; if none matches, the pick-up
        // has no effect.
        GetWeaponCarriers(picker.upWCT, *indices);
        for (int index : *indices)
            if (Weapon* weapon = weaponCarriers[static_cast<std::size_t>(index)].weapon.get())
                weapon->InstallPlugin(picker.weaponPlugin);
        break;
    }
    case PickerType::ChangeWeapon:
        ChangeWeapon(picker.newWeapon.get(), picker.upWCT);
        break;
    case PickerType::GainScore:
        GameControler::AddScore(picker.intValue);
        break;
    default:
        break;
    }
}

std::vector<int> SpaceShip::GetWeaponCarriers(WeaponCarrierType type) const {
    std::vector<int> indices;
    GetWeaponCarriers(type, indices);
    return indices;
}

// Side works as a group only in the request. For mounts LeftSide, RightSide, Side, asking for Side
// gives 0, 1, 2, while asking for LeftSide gives only 0.
void SpaceShip::GetWeaponCarriers(WeaponCarrierType type, std::vector<int>& indices) const {
    indices.clear();
    for (std::size_t i = 0; i < weaponCarriers.size(); ++i) {
        const WeaponCarrierType t = weaponCarriers[i].carrierType;
        const bool side = type == WeaponCarrierType::Side &&
                          (t == WeaponCarrierType::LeftSide || t == WeaponCarrierType::RightSide);
        if (t == type || side) indices.push_back(static_cast<int>(i));
    }
}

// The fire mode, the muzzle and the installed plug-ins of the target are left as they are. A
// tuning value added to Weapon has to be added here too, or weapon changes and installs will not
// carry it over.
void SpaceShip::CopyWeaponValues(const Weapon& from, Weapon& to) {
    to.weaponName = from.weaponName;
    to.weaponType = from.weaponType;
    to.shootObject = from.shootObject;
    to.aiShip = from.aiShip;
    to.numPerShoot = from.numPerShoot;
    to.perShootDelay = from.perShootDelay;
    to.bulletSpeed = from.bulletSpeed;
    to.shootShifting = from.shootShifting;
    to.hitPoint = from.hitPoint;
    to.igroneShield = from.igroneShield;
    to.cooldown = from.cooldown;
    to.shootSound = from.shootSound;
    to.timeUp = from.timeUp;
    to.continueHit = from.continueHit;
    to.continueDamage = from.continueDamage;
    to.scanTargetRange = from.scanTargetRange;
}

void SpaceShip::RegisterWeaponTemplates(const Weapon& weapon) {
    // A weapon taken from a template that never ran brings templates no pool knows; each
    // shot would then be a new untracked copy. Top the pools up to one burst, without growth.
    if (ShootObject* shot = weapon.shootObject.get()) {
        // The count is one burst: a weapon with numPerShoot 3 asks for 3 copies. The shot's hit
        // effect needs a pool of its own, as it is a separate template.
        KvObjectPoolManager::New(&shot->object(), weapon.numPerShoot, false);
        if (engine::Object* effect = shot->hitEffect.get()) KvObjectPoolManager::New(effect, weapon.numPerShoot, false);
    }
    if (SpaceShipAI* ship = weapon.aiShip.get()) KvObjectPoolManager::New(&ship->object(), weapon.numPerShoot, false);
}

void SpaceShip::ChangeWeapon(Weapon* weapon, WeaponCarrierType targetCarrierType) {
    if (!weapon) {
        engine::Log::warning(object().name() + ": a weapon change without a weapon; ignored.");
        return;
    }
    const engine::LentList<int> indices;
    GetWeaponCarriers(targetCarrierType, *indices);
    for (int index : *indices) {
        Weapon* mounted = weaponCarriers[static_cast<std::size_t>(index)].weapon.get();
        // A change retunes weapons that are already mounted; an empty mount stays empty and is
        // filled only by InstallWeapon.
        if (!mounted) continue;
        // Running plug-ins are taken off against the values they were put on, and put on
        // again against the new ones (within the new limits), so no reversal lands on values
        // it never changed.
        const engine::LentList<std::shared_ptr<WeaponPlugin>> plugins;
        // The copied shared pointers keep the plug-in records alive while ClearPlugin takes them
        // off the weapon.
        plugins->assign(mounted->curPlugins.begin(), mounted->curPlugins.end());
        mounted->ClearPlugin();
        CopyWeaponValues(*weapon, *mounted);
        // Runs before the plug-ins go back on, so the pools are sized by the numPerShoot just
        // copied.
        RegisterWeaponTemplates(*mounted);
        for (const std::shared_ptr<WeaponPlugin>& plugin : *plugins) mounted->InstallPlugin(plugin);
    }
}

// The pointer returned leads into the caller's vector and is valid only until that vector grows or
// shrinks. With three mounts, indices 0 to 2 are accepted, while -1 and 3 log an error and give
// null.
WeaponsCarrier* SpaceShip::MountAt(std::vector<WeaponsCarrier>& mounts, const engine::Object& owner,
                                   int carrierIndex, const char* operation) {
    if (carrierIndex >= 0 && static_cast<std::size_t>(carrierIndex) < mounts.size())
        return &mounts[static_cast<std::size_t>(carrierIndex)];
    engine::Log::error(owner.name() + ": " + operation + " on mount " + std::to_string(carrierIndex) +
                       ", which does not exist.");
    return nullptr;
}

// The weapon passed in serves only as a source of values and is never mounted itself, so one
// template can fill several mounts. A failed check returns before anything on the mount is
// changed.
void SpaceShip::InstallWeaponOn(std::vector<WeaponsCarrier>& mounts, const engine::Object& owner, Weapon* weapon,
                                int carrierIndex) {
    WeaponsCarrier* mount = MountAt(mounts, owner, carrierIndex, "InstallWeapon");
    if (!mount) return;
    engine::Transform* pose = mount->transform.get();
    if (!weapon || !pose) {
        engine::Log::error(owner.name() + ": InstallWeapon on mount " + std::to_string(carrierIndex) +
                           (weapon ? " without a pose object." : " without a weapon."));
        return;
    }
    // Reusing a Weapon already on the pose object avoids two of them firing from one muzzle.
    Weapon* mounted = pose->object().getComponent<Weapon>();
    if (!mounted) mounted = &pose->object().addComponent<Weapon>();
    CopyWeaponValues(*weapon, *mounted);
    // CopyWeaponValues leaves the muzzle out, so a newly added Weapon gets it here.
    mounted->shootPoint = pose;
    RegisterWeaponTemplates(*mounted);
    mount->weapon = mounted;
}

void SpaceShip::InstallWeapon(Weapon* weapon, int carrierIndex) {
    InstallWeaponOn(weaponCarriers, object(), weapon, carrierIndex);
}

// The mount's entry stays in the list with an empty weapon, so the indices of the other mounts do
// not shift.
void SpaceShip::UninstallWeapon(int carrierIndex) {
    WeaponsCarrier* mount = MountAt(weaponCarriers, object(), carrierIndex, "UninstallWeapon");
    if (!mount) return;
    if (Weapon* weapon = mount->weapon.get()) world().destroy(*weapon);
    // The behaviour goes at the end of the frame; the mount lets go of it now.
    mount->weapon.reset();
}
