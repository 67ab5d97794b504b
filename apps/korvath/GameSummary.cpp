/*
 * Gathers the end-of-run figures from the game's static instances and from the stage and demo
 * collectors, then prints them as text. What collect copies are values, so write and text can run
 * at any later time without the world. The has-flags decide which sections appear.
 */
#include "apps/korvath/GameSummary.h"

#include <ostream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/World.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"

namespace korvath {

GameSummary GameSummary::collect(const engine::World& world, long long frames, double wallSeconds) {
    GameSummary s;
    s.frames = frames;
    s.wallSeconds = wallSeconds;
    s.gameSeconds = world.clock().time();
    // The static instances, not the class operations: those log an error when a scene has
    // no controller, and a summary only reports.
    if (const GameControler* controller = GameControler::gc.get()) {
        s.hasGame = true;
        s.score = controller->currentScore;
        s.kills = controller->killCount;
        s.hardLevel = controller->curHardLevel;
        s.highScore = controller->highScore;
        s.gameState = std::string(engine::enumName(controller->GetGameState()));
    }
    // Runs after the controller's block on purpose: with a controller at 300 and a settings record
    // of 500, 500 is reported.
    if (const GameManager* keeper = GameManager::gm.get(); keeper && keeper->setting)
        s.highScore = keeper->setting->highscore;
    s.stage = StageSummary::collect(world);
    s.demos = DemoSummary::collect(world);
    return s;
}

double GameSummary::framesPerSecond() const {
    // The test keeps a zero duration from dividing: 600 frames in 4 seconds give 150, in 0 seconds
    // 0.
    return wallSeconds > 0.0 ? static_cast<double>(frames) / wallSeconds : 0.0;
}

void GameSummary::write(std::ostream& out) const {
    out << "== summary\n";
    if (hasGame) {
        out << "score: " << score << "\n"
            << "kills: " << kills << "\n"
            << "hard level: " << hardLevel << "\n"
            << "high score: " << highScore << "\n"
            << "game state: " << gameState << "\n";
    }
    stage.write(out);
    demos.write(out);
    // Said when the game, stage and demo parts all have nothing to show; the timing lines below
    // are printed either way.
    if (!hasGame && !stage.hasStage && !demos.hasRegistry && !demos.hasLevel)
        out << "game: none (the scene has no game controller)\n";
    out << fmt::format("game seconds: {:.2f}\n", gameSeconds)
        << "frames: " << frames << "\n"
        << fmt::format("wall seconds: {:.3f}\n", wallSeconds)
        << fmt::format("frames per second: {:.0f}\n", framesPerSecond());
}

std::string GameSummary::text() const {
    std::ostringstream out;
    write(out);
    return out.str();
}

} // namespace korvath
