/*
 * Drives the guns on its direct children as one weapon. SetupEmitters copies the group's settings
 * over each child Emitter and remembers it in myEmitters; Shot then arms the remembered guns, and
 * ResetMe readies them for one more blast. Timing and firing stay with each Emitter, so the group
 * has no update step. Shot and ResetMe build the list themselves if it is still empty.
 */
#include "game/shmup/script/misc/EmitterGroup.h"

#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "game/shmup/script/misc/Emitter.h"

ENGINE_COMPONENT(shmup::EmitterGroup);

namespace shmup {

void EmitterGroup::describe(engine::Schema<EmitterGroup>& s) {
    s.field("becomeActiveWhenOnScreen", &EmitterGroup::becomeActiveWhenOnScreen)
        .field("playerEmitter", &EmitterGroup::playerEmitter)
        .field("bullet", &EmitterGroup::bullet)
        .field("shotWhiffFx", &EmitterGroup::shotWhiffFx)
        .field("blastLeght", &EmitterGroup::blastLeght)
        .field("blastFrequency", &EmitterGroup::blastFrequency)
        .field("pauseBetweenBlasts", &EmitterGroup::pauseBetweenBlasts)
        .field("blastOngoing", &EmitterGroup::blastOngoing)
        .field("canShot", &EmitterGroup::canShot)
        .field("blastOnlyOnce", &EmitterGroup::blastOnlyOnce)
        .field("shotDispersion", &EmitterGroup::shotDispersion)
        .field("shotDispersionAngle", &EmitterGroup::shotDispersionAngle)
        .message("SetupEmitters", &EmitterGroup::SetupEmitters)
        .message("Shot", &EmitterGroup::Shot)
        .message("ResetMe", &EmitterGroup::ResetMe);
}

void EmitterGroup::onStart() { SetupEmitters(); }

// Running this again discards the old list and overwrites values changed on the guns since. The
// first shot delay and the sound settings are not copied, so each gun keeps its own.
void EmitterGroup::SetupEmitters() {
    emitters = static_cast<int>(object().childCount());
    myEmitters.clear();
    for (engine::Object* child : object().children()) {
        Emitter* gun = child->getComponent<Emitter>();
        // A child without a gun still takes a null entry, which keeps the list in step with the
        // child order; loops over it must test each entry.
        myEmitters.emplace_back(gun);
        if (!gun) {
            engine::Log::warning("EmitterGroup: a child without a gun is skipped");
            continue;
        }
        gun->becomeActiveWhenOnScreen = becomeActiveWhenOnScreen;
        gun->playerEmitter = playerEmitter;
        gun->bullet = bullet;
        gun->shotWhiffFx = shotWhiffFx;
        gun->blastLeght = blastLeght;
        gun->blastFrequency = blastFrequency;
        gun->pauseBetweenBlasts = pauseBetweenBlasts;
        gun->blastOngoing = blastOngoing;
        gun->canShot = canShot;
        gun->blastOnlyOnce = blastOnlyOnce;
        gun->shotDispersion = shotDispersion;
        gun->shotDispersionAngle = shotDispersionAngle;
    }
}

void EmitterGroup::Shot() {
    // The group may be armed in the frame it is first activated, before its own start step.
    if (myEmitters.empty() && object().childCount() > 0) SetupEmitters();
    for (engine::Ref<Emitter>& gun : myEmitters)
        if (gun) gun->canShot = true;
}

void EmitterGroup::ResetMe() {
    if (myEmitters.empty() && object().childCount() > 0) SetupEmitters();
    for (engine::Ref<Emitter>& gun : myEmitters) {
        if (!gun) continue;
        // The flag must be off while BlastReset runs, or that call would deactivate the gun just
        // activated and skip clearing its counters. It goes back on afterwards, so the gun
        // switches itself off after the next blast, which opens once pauseBetweenBlasts has
        // passed.
        gun->blastOnlyOnce = false;
        gun->object().setActive(true);
        gun->BlastReset();
        gun->blastOnlyOnce = true;
    }
}

} // namespace shmup
