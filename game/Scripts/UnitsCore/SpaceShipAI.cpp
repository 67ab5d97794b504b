/*
 * Flies and arms an AI ship according to its type. Init starts the ram test, sets the layer and
 * target mask and then starts one movement routine, which runs alongside the ram test. The
 * routines are built from MoveTo and RotateLookAt, which do one frame of work per call and return
 * true once the goal is met, so a routine repeats them with a frame between calls. Weapons stay
 * unarmed until a routine calls EnableWeapons, which uses the mask Init stored.
 */
#include "game/Scripts/UnitsCore/SpaceShipAI.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/time/Clock.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"

ENGINE_COMPONENT(SpaceShipAI);

namespace {

// Each turn covers only a share of the angle left, so the ship would hardly ever face its goal
// exactly; this tolerance is what lets the turning loops finish.
constexpr float kFacingDegrees = 2.0f;
// Closer than this there is no direction to turn to.
constexpr float kShortestLook = 1e-6f;

} // namespace

void SpaceShipAI::describe(engine::Schema<SpaceShipAI>& s) {
    s.base<Unit>()
        .field("type", &SpaceShipAI::type)
        .field("moveSpeed", &SpaceShipAI::moveSpeed)
        .field("rotateSpeed", &SpaceShipAI::rotateSpeed)
        .field("movingRotSpeed", &SpaceShipAI::movingRotSpeed)
        .field("explodeHitHoint", &SpaceShipAI::explodeHitHoint)
        .field("updateRotToTarDelay", &SpaceShipAI::updateRotToTarDelay)
        .field("FindNewRanAttPosDelay", &SpaceShipAI::FindNewRanAttPosDelay)
        .field("radis", &SpaceShipAI::radis)
        .field("weaponCarriers", &SpaceShipAI::weaponCarriers);
}

void SpaceShipAI::Init(Team newTeam) {
    Unit::Init();
    // Has to come before UpdateExplode starts, because the radius is passed to it as an argument.
    if (!(radis > 0.0f)) radis = 0.5f;
    startRoutine(UpdateExplode(radis, explodeHitHoint));
    team = newTeam;
    // The picker layer is in the mask for every team; the opposing team's layer is added to it
    // below.
    engine::LayerMask mask = engine::LayerMask::of({GameManager::GetPickerLayer()});
    if (team == Team::Enemy) {
        object().setLayer(GameManager::GetEnemyUnitsLayer());
        mask.bits |= engine::LayerMask::bit(GameManager::GetPlayerUnitLayer());
    } else if (team == Team::Player) {
        object().setLayer(GameManager::GetPlayerUnitLayer());
        mask.bits |= engine::LayerMask::bit(GameManager::GetEnemyUnitsLayer());
    }
    // Stored before a movement routine starts, because UpdateStraight arms the weapons with it in
    // its first pass.
    mTargetLayer = mask;
    // The first ram test may already have ended this life.
    if (!object().activeInHierarchy()) return;
    const bool steersByPlayer = type == AIType::RandomPos || type == AIType::RandomPosUpdate ||
                                type == AIType::MoveToPlayer || type == AIType::AimPlayerStraight;
    if (steersByPlayer && !PlayerPose()) {
        // Nothing to steer by: fly down the play area unarmed until the sweep takes it.
        startRoutine(UpdateStraight(false));
        return;
    }
    switch (type) {
    case AIType::Straight: startRoutine(UpdateStraight(true)); break;
    case AIType::RandomPos: startRoutine(UpdateRandomPos()); break;
    case AIType::RandomPosUpdate: startRoutine(UpdateRandomPosUpdate()); break;
    case AIType::MoveToPlayer: startRoutine(UpdateMoveToPlayer()); break;
    case AIType::AimPlayerStraight: startRoutine(UpdateAimPlayerStraight()); break;
    default: break; // stays where it was spawned, still ramming
    }
}

// ---------------------------------------------------------------- steering

bool SpaceShipAI::MoveTo(engine::Vec3 point) {
    const float d = glm::distance(thisT->position(), point);
    if (d <= radis) return true;
    engine::Vec3 position = thisT->position() + thisT->forward() * (moveSpeed * clock().deltaTime());
    position.y = GameManager::GetSceneHigh();
    thisT->setPosition(position);
    const engine::Vec3 look = point - position;
    if (glm::length(look) >= kShortestLook)
        thisT->setRotation(engine::slerp(thisT->rotation(), engine::lookRotation(look),
                                         movingRotSpeed * clock().deltaTime()));
    return false;
}

// With movingRotSpeed 5 and 0.02 s frames each call closes a tenth of the angle: 10 degrees become
// 9, then 8.1, and after 16 turns about 1.85 are left, which counts as facing. A point at the
// ship's own position counts as faced too.
bool SpaceShipAI::RotateLookAt(engine::Vec3 point) {
    const engine::Vec3 look = point - thisT->position();
    if (glm::length(look) < kShortestLook) return true;
    const engine::Quat wanted = engine::lookRotation(look);
    if (engine::angle(thisT->rotation(), wanted) < kFacingDegrees) return true;
    thisT->setRotation(engine::slerp(thisT->rotation(), wanted, movingRotSpeed * clock().deltaTime()));
    return false;
}

void SpaceShipAI::EnableWeapons() {
    for (const WeaponsCarrier& mount : weaponCarriers) {
        if (Weapon* weapon = mount.weapon.get()) {
            // Always automatic here, whatever the game setting says, unlike the player's ship,
            // which copies the setting.
            weapon->automaticShoot = true;
            weapon->WeaponEnable(mTargetLayer);
        }
    }
}

engine::Ref<engine::Transform> SpaceShipAI::PlayerPose() {
    engine::Object* ship = GameControler::GetPlayerShip();
    return ship ? engine::Ref<engine::Transform>(&ship->transform()) : engine::Ref<engine::Transform>();
}

// Once the reference is empty, the last position read remains the answer, so a routine already
// under way keeps a point to steer by.
engine::Vec3 SpaceShipAI::PlayerPosition(const engine::Ref<engine::Transform>& player) {
    if (engine::Transform* pose = player.get()) lastPlayerPosition_ = pose->position();
    return lastPlayerPosition_;
}

void SpaceShipAI::FlyStraightDown() {
    // Moves along world -Z whatever way the ship faces: moveSpeed 4 over 0.02 s lowers z by 0.08.
    thisT->setPosition(thisT->position() + engine::Vec3(0.0f, 0.0f, -moveSpeed * clock().deltaTime()));
}

// ---------------------------------------------------------------- movement patterns

engine::Routine SpaceShipAI::UpdateStraight(bool armWeapons) {
    if (armWeapons) EnableWeapons();
    for (;;) {
        FlyStraightDown();
        co_await engine::nextFrame();
    }
}

engine::Routine SpaceShipAI::UpdateRandomPos() {
    const engine::Ref<engine::Transform> player = PlayerPose();
    const engine::Vec3 attackPoint = SpawnControler::GetRandomAttackPos();
    while (!MoveTo(attackPoint)) co_await engine::nextFrame();
    // Arming waits for arrival, so the ship does not fire on its way in; from here on the weapons
    // stay armed, also while it turns.
    EnableWeapons();
    for (;;) {
        rotatingToPlayer = true;
        while (!RotateLookAt(PlayerPosition(player))) co_await engine::nextFrame();
        rotatingToPlayer = false;
        // If the ship already faces the player, the turning loop ends without giving up a frame,
        // and this wait is the only suspension in that pass.
        co_await engine::waitSeconds(updateRotToTarDelay);
    }
}

engine::Routine SpaceShipAI::UpdateRandomPosUpdate() {
    const engine::Ref<engine::Transform> player = PlayerPose();
    engine::Vec3 attackPoint = SpawnControler::GetRandomAttackPos();
    while (!MoveTo(attackPoint)) co_await engine::nextFrame();
    EnableWeapons();
    for (;;) {
        rotatingToPlayer = true;
        while (!RotateLookAt(PlayerPosition(player))) co_await engine::nextFrame();
        rotatingToPlayer = false;
        // The next point is drawn before the pause, but the ship holds its place, still armed,
        // until the pause is over.
        attackPoint = SpawnControler::GetRandomAttackPos();
        co_await engine::waitSeconds(FindNewRanAttPosDelay);
        while (!MoveTo(attackPoint)) co_await engine::nextFrame();
    }
}

engine::Routine SpaceShipAI::UpdateMoveToPlayer() {
    const engine::Ref<engine::Transform> player = PlayerPose();
    for (;;) {
        // The result is ignored on purpose of the endless chase: within radis the ship halts, and
        // it moves again once the player is farther off. This pattern never arms the weapons.
        MoveTo(PlayerPosition(player));
        co_await engine::nextFrame();
    }
}

engine::Routine SpaceShipAI::UpdateAimPlayerStraight() {
    // The aim is taken once, from a standstill. After that the heading is fixed, so a player who
    // moves aside is not followed, and the weapons stay unarmed.
    const engine::Ref<engine::Transform> player = PlayerPose();
    while (!RotateLookAt(PlayerPosition(player))) co_await engine::nextFrame();
    for (;;) {
        thisT->setPosition(thisT->position() + thisT->forward() * (moveSpeed * clock().deltaTime()));
        co_await engine::nextFrame();
    }
}

// ---------------------------------------------------------------- weapons

void SpaceShipAI::InstallWeapon(Weapon* weapon, int carrierIndex) {
    SpaceShip::InstallWeaponOn(weaponCarriers, object(), weapon, carrierIndex);
}

// Unlike SpaceShip::UninstallWeapon, this destroys nothing, so a later InstallWeapon on the mount
// finds the old Weapon on the pose object and refills it.
void SpaceShipAI::UninstallWeapon(int carrierIndex) {
    // The behaviour stays on the mount's object, unused.
    if (WeaponsCarrier* mount = SpaceShip::MountAt(weaponCarriers, object(), carrierIndex, "UninstallWeapon"))
        mount->weapon.reset();
}
