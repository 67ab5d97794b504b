/*
 * Registers the component and its schema, in which base<Weapon> brings in the fields of Weapon
 * beside the three added here.
 */
#include "game/shmup/script/player/ReusableWeapon.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(shmup::ReusableWeapon);

namespace shmup {

void ReusableWeapon::describe(engine::Schema<ReusableWeapon>& s) {
    s.base<Weapon>()
        .field("emissionOn", &ReusableWeapon::emissionOn)
        .field("readyTofire", &ReusableWeapon::readyTofire)
        .field("fireRate", &ReusableWeapon::fireRate);
}

} // namespace shmup
