/*
 * Ties each player choice to a fixed text name in the engine's schema; a member left out of this
 * chain is unknown to it.
 */
#include "game/Scripts/GameCore/Setting.h"

#include "engine/core/TypeOf.h"

ENGINE_RECORD(Setting);

void Setting::describe(engine::Schema<Setting>& s) {
    s.field("sensitivity", &Setting::sensitivity)
        .field("calibratedAcc", &Setting::calibratedAcc)
        .field("automaticShoot", &Setting::automaticShoot)
        .field("sfx", &Setting::sfx)
        .field("music", &Setting::music)
        .field("control", &Setting::control)
        .field("highscore", &Setting::highscore);
}
