#pragma once
// Swinging blades kept on the ship: a paid shot shows the blades and plays one swing of the
// default clip; a new swing cannot be paid for before the previous one ends.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/render/Animation.h"
#include "game/shmup/script/player/ReusableWeapon.h"

namespace shmup {

class Melee : public ReusableWeapon {
public:
    engine::Ref<engine::Animation> myAnimation;
    float anim_duration = 0.0f;
    std::vector<engine::Ref<Weapon>> blades;
    bool animantionOngoing = false;

    void MeeleAttack();
    void Reset();

    static void describe(engine::Schema<Melee>& s);

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    void showBlades(bool shown);
};

} // namespace shmup
