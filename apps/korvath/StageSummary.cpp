/*
 * Reads the state of a stage into a plain record and prints it as lines of text. The collecting
 * step goes through the static pointers of the stage manager and the timer manager, not through
 * the world it is given, so it has to run while the scene's objects still exist. It copies values,
 * so the writing step can come later without touching the scene. A missing ship, timer or boss
 * leaves the defaults of its fields in place.
 */
#include "apps/korvath/StageSummary.h"

#include <ostream>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/shmup/script/enemies/boss/Boss.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/misc/TimerManager.h"
#include "game/shmup/script/player/PlayerShip.h"

namespace korvath {

namespace {

// An unset screen reference counts as not shown, so collect() falls through to its next choice.
bool shown(const engine::Ref<engine::Object>& screen) {
    const engine::Object* o = screen.get();
    return o && o->activeInHierarchy();
}

} // namespace

StageSummary StageSummary::collect(const engine::World&) {
    StageSummary s;
    const shmup::SceneManager* stage = shmup::SceneManager::sceneManager;
    if (!stage) return s;
    s.hasStage = true;
    s.status = std::string(engine::enumName(stage->currentSceneStatus));
    // The end screens lie over the game screen, which stays shown under them.
    if (shown(stage->winScreen)) s.screen = "win";
    else if (shown(stage->gameOverScreen)) s.screen = "game over";
    else if (shown(stage->pauseScreen)) s.screen = "pause";
    else if (shown(stage->startScreen)) s.screen = "start";
    else s.screen = "game";
    // A count-up stands still once the stage has ended (time scale 0): its points are earned.
    s.score = stage->totalScore + (stage->scoreAnimations >= 1 ? stage->tempScore : 0);
    // Without a ship, lives stays 0, the same figure as for a ship with none left.
    if (const shmup::PlayerShip* ship = stage->playerShip.get()) s.lives = ship->currentLives;
    if (const shmup::TimerManager* timer = shmup::TimerManager::timerManager) {
        s.countdown = timer->useTimer;
        s.timeLeft = timer->timeLeft;
    }
    if (const shmup::Boss* boss = stage->stageBoss.get()) {
        s.hasBoss = true;
        s.bossHp = boss->hp;
        s.bossStartHp = boss->startHp;
        s.bossTactic = boss->currentTactic;
    }
    return s;
}

void StageSummary::write(std::ostream& out) const {
    if (!hasStage) return;
    out << "stage status: " << status << "\n"
        << "stage screen: " << screen << "\n"
        << "stage score: " << score << "\n"
        << "lives: " << lives << "\n";
    // One decimal, so 12.34 prints as 12.3; the {:g} below drops trailing zeros, so 150.0 prints
    // as 150.
    if (countdown) out << fmt::format("time left: {:.1f}\n", timeLeft);
    else out << "time left: no countdown\n";
    if (hasBoss)
        out << fmt::format("boss: {:g} of {:g} hit points, tactic {}\n", bossHp, bossStartHp, bossTactic);
}

} // namespace korvath
