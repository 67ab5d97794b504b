/*
 * Copies readyTofire to the collider and renderer on each update, so the shield blocks and shows
 * at the same times.
 */
#include "game/shmup/script/player/ForceField.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(shmup::ForceField);

namespace shmup {

void ForceField::describe(engine::Schema<ForceField>& s) { s.base<ReusableWeapon>(); }

void ForceField::onCreate() {
    ReusableWeapon::onCreate();
    // Contact must not remove the shield, which is switched on and off repeatedly.
    destroyMeAtContact = false;
    myCollider = object().getComponent<engine::Collider>();
    myRenderer = object().getComponent<engine::Renderer>();
}

void ForceField::onUpdate() {
    ReusableWeapon::onUpdate();
    if (engine::Collider* volume = myCollider.get()) volume->setEnabled(readyTofire);
    if (engine::Renderer* look = myRenderer.get()) look->setEnabled(readyTofire);
}

} // namespace shmup
