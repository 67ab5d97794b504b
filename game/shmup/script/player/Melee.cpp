/*
 * Swings a set of blades once each time readyTofire is raised. The update starts the attack, which
 * shows the blades, plays the clip and schedules Reset to hide them when the clip's length has
 * passed.
 */
#include "game/shmup/script/player/Melee.h"

#include "engine/core/Object.h"
#include "engine/core/TypeOf.h"
#include "engine/render/AnimationClip.h"

ENGINE_COMPONENT(shmup::Melee);

namespace shmup {

void Melee::describe(engine::Schema<Melee>& s) {
    s.base<ReusableWeapon>()
        .field("myAnimation", &Melee::myAnimation)
        .field("anim_duration", &Melee::anim_duration)
        .field("blades", &Melee::blades)
        .field("animantionOngoing", &Melee::animantionOngoing)
        .message("MeeleAttack", &Melee::MeeleAttack)
        .message("Reset", &Melee::Reset);
}

void Melee::showBlades(bool shown) {
    for (engine::Ref<Weapon>& blade : blades)
        if (Weapon* w = blade.get()) w->object().setActive(shown);
}

void Melee::onCreate() {
    ReusableWeapon::onCreate();
    destroyMeAtContact = false;
    // Blades get damage and harm once, here; later changes to this weapon's values don't reach
    // them.
    for (engine::Ref<Weapon>& blade : blades) {
        if (Weapon* w = blade.get()) {
            w->damage = damage;
            w->harm = harm;
        }
    }
    showBlades(false);
    myAnimation = object().getComponent<engine::Animation>();
    engine::AnimationClip* swing = myAnimation ? myAnimation->clip.get() : nullptr;
    anim_duration = swing ? swing->length : 0.0f;
    // Stays 0.1 above the swing's length: a 0.4 second clip gives 0.5, and no clip gives 0.1.
    fireRate = anim_duration + 0.1f;
}

void Melee::onUpdate() {
    ReusableWeapon::onUpdate();
    MeeleAttack();
}

void Melee::MeeleAttack() {
    if (!readyTofire || animantionOngoing) return;
    showBlades(true);
    if (engine::Animation* player = myAnimation.get()) player->play();
    // Using up the flag here limits each activation to one swing.
    readyTofire = false;
    animantionOngoing = true;
    invoke("Reset", anim_duration);
}

void Melee::Reset() {
    animantionOngoing = false;
    showBlades(false);
}

} // namespace shmup
