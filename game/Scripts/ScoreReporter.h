#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/Scripts/GameCore/GameControler.h"

// Connects the game to the leaderboard service: logs the player in, reconciles the
// service's best score with the local high score, and submits every run's score when the
// run ends. One reporter lives for the whole process; a later one removes its own object.
//
// The service's scores are 64-bit; the local high score and the run's score are 32-bit.
class ScoreReporter : public engine::Behaviour {
public:
    // The one board the game uses: the first of the service's configuration.
    static constexpr const char* kHighScoreBoard = "HighScore";

    bool disable = false;                  // when set, run scores are not submitted
    std::string leaderboardName = "Score"; // kept for the scene; the board is always kHighScoreBoard

    // The first reporter; reads null once its object is gone.
    static engine::Ref<ScoreReporter> Instance;

    // Result handler of the login.
    void LoginResult(bool success);
    // Result handler of the best-score load.
    void OnLeaderboardScoreLoaded(std::int64_t remote);
    // Listener of GameControler::GameStateChanged.
    void OnGameStateChanged(GameState newState, GameState previousState);
    // Submits `score` to the high-score board; `boardName` is not used.
    void ReportScore(int score, const std::string& boardName = {});

    static void describe(engine::Schema<ScoreReporter>& s);

protected:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;

private:
    void LoadBestScore();
    void Reconcile(std::int64_t remote);

    bool duplicate_ = false;
    // A best score that arrived while no settings keeper existed.
    std::optional<std::int64_t> pendingRemote_;
};
