/*
 * Runs the life of a pick-up as routines that work side by side on the same transform. Init puts
 * the object on the picker layer, starts the contact test and then starts the drift that
 * movementType selects. The contact routine searches around the pick-up once a frame; a hit gives
 * the ship found a PickerInfo and ends the pick-up through Dead. The drift routines only steer and
 * move, and know nothing of contact.
 */
#include "game/Scripts/UnitsCore/Picker.h"

#include <memory>
#include <vector>

#include "engine/core/LentList.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Clock.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/Weapon.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"

ENGINE_COMPONENT(Picker);

void Picker::describe(engine::Schema<Picker>& s) {
    s.base<Unit>()
        .field("moveSpeed", &Picker::moveSpeed)
        .field("rotSpeed", &Picker::rotSpeed)
        .field("radis", &Picker::radis)
        .field("minCVAngle", &Picker::minCVAngle)
        .field("maxCVAngle", &Picker::maxCVAngle)
        .field("straightDir", &Picker::straightDir)
        .field("movementType", &Picker::movementType)
        .field("type", &Picker::type)
        .field("intValue", &Picker::intValue)
        .field("timeUp", &Picker::timeUp)
        .field("weaponPlugin", &Picker::weaponPlugin)
        .field("upWCT", &Picker::upWCT)
        .field("newWeapon", &Picker::newWeapon);
}

void Picker::Init() {
    Unit::Init();
    object().setLayer(GameManager::GetPickerLayer());
    // The negated test also replaces a NaN radius, not just zero and negative ones. It has to come
    // before UpdateContact starts, since the first pass of that routine already searches with
    // radis.
    if (!(radis > 0.0f)) radis = 0.5f;
    startRoutine(UpdateContact());
    switch (movementType) {
    case PickerMovementType::MoveToPlayer:
        // The contact test started above may already have collected the pick-up, so a drift begins
        // only on an object that is still active. Without a player's ship no drift starts: the
        // pick-up stays where it is and can still be collected.
        if (engine::Object* ship = GameControler::GetPlayerShip(); ship && object().activeInHierarchy())
            startRoutine(UpdateMoveToPlayer(&ship->transform()));
        break;
    case PickerMovementType::Straight:
        if (object().activeInHierarchy()) startRoutine(UpdateMoveStraight());
        break;
    default:
        break;
    }
}

void Picker::CLEAROBJECT() { Unit::CLEAROBJECT(); }

PickerInfo Picker::GetPickerInfo() const {
    PickerInfo info;
    info.type = type;
    info.intValue = intValue;
    info.timeUp = timeUp;
    // A fresh record per collection, from the pick-up's own values: a pooled pick-up is
    // collected many times, and the record a collection hands out is spent by the weapons.
    if (weaponPlugin) info.weaponPlugin = std::make_shared<WeaponPlugin>(*weaponPlugin);
    info.upWCT = upWCT;
    info.newWeapon = newWeapon;
    return info;
}

engine::Routine Picker::UpdateContact() {
    const engine::LayerMask playerLayer = engine::LayerMask::of({GameManager::GetPlayerUnitLayer()});
    for (;;) {
        {
            // The inner braces end the life of the lent list before the routine suspends, so it is
            // not held from one frame to the next.
            const engine::LentList<engine::Collider*> found;
            engine::Physics::overlapSphere(thisT->position(), radis, *found, playerLayer);
            if (!found->empty()) {
                for (engine::Collider* collider : *found) {
                    if (SpaceShip* ship = collider->object().getComponent<SpaceShip>())
                        ship->AddNewPicker(GetPickerInfo());
                    else
                        engine::Log::error("OHHH,bad layer!!");
                }
                Dead(false);
            }
        }
        co_await engine::nextFrame();
    }
}

engine::Routine Picker::UpdateMoveToPlayer(engine::Ref<engine::Transform> player) {
    // The yaw is drawn once, so copies of one pick-up fan out before they curve in toward the
    // ship.
    const float yaw = engine::Random::global().range(minCVAngle, maxCVAngle);
    thisT->setRotation(engine::euler(0.0f, yaw, 0.0f));
    for (;;) {
        const float dt = clock().deltaTime();
        if (player) {
            // Each frame turns by a share of the angle that is left, not by a fixed step: rotSpeed
            // 3 at 0.02 s covers 0.06 of it. If the player reference is empty, the pick-up flies
            // on along its last heading.
            const engine::Vec3 toShip = player->position() - thisT->position();
            // Standing on the ship gives no direction to turn to; keep the heading.
            if (glm::length(toShip) >= 1e-6f)
                thisT->setRotation(engine::slerp(thisT->rotation(), engine::lookRotation(toShip), rotSpeed * dt));
        }
        engine::Vec3 position = thisT->position() + thisT->forward() * (moveSpeed * dt);
        position.y = GameManager::GetSceneHigh();
        thisT->setPosition(position);
        co_await engine::nextFrame();
    }
}

engine::Routine Picker::UpdateMoveStraight() {
    for (;;) {
        const float dt = clock().deltaTime();
        // straightDir is not normalised, so its length scales the speed: (0, 0, -2) with moveSpeed
        // 3 drifts 6 units per second along the object's own backward axis.
        engine::Vec3 position = thisT->position() + engine::rotate(thisT->rotation(), straightDir) * (moveSpeed * dt);
        position.y = GameManager::GetSceneHigh();
        thisT->setPosition(position);
        co_await engine::nextFrame();
    }
}
