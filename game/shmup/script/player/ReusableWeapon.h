#pragma once
// A secondary weapon that stays mounted on the ship; the arsenal sets readyTofire in the
// frames in which it has paid for a shot.
#include "engine/core/Schema.h"
#include "game/shmup/script/misc/Weapon.h"

namespace shmup {

class ReusableWeapon : public Weapon {
public:
    bool emissionOn = false;
    bool readyTofire = false; // the weapon acts in this frame
    float fireRate = 0.0f;    // above 0: the fire interval of the arsenal entry that keeps it

    static void describe(engine::Schema<ReusableWeapon>& s);
};

} // namespace shmup
