/*
 * Carries scores between the leaderboard service and the game's local high score. onStart begins
 * the chain: a login if needed, then a load of the best score, whose answer goes to Reconcile,
 * which updates whichever side is lower. An answer that comes before GameManager::gm exists waits
 * in pendingRemote_ until onUpdate finds it set. Separately, the game-state listener, registered
 * while the component is enabled, submits the score at game over.
 */
#include "game/Scripts/ScoreReporter.h"

#include <limits>

#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/services/Leaderboard.h"
#include "game/Scripts/GameCore/GameManager.h"

ENGINE_COMPONENT(ScoreReporter);

engine::Ref<ScoreReporter> ScoreReporter::Instance;

ENGINE_PROCESS_RESET([] { ScoreReporter::Instance.reset(); });

void ScoreReporter::describe(engine::Schema<ScoreReporter>& s) {
    s.field("disable", &ScoreReporter::disable).field("leaderboardName", &ScoreReporter::leaderboardName);
}

void ScoreReporter::onCreate() {
    if (Instance && Instance.get() != this) {
        // Marks this reporter so that its other hooks do nothing if they still run around the
        // destroy below: it must neither listen for game over, which would submit each score
        // twice, nor log in.
        duplicate_ = true;
        // The whole object goes, so anything else on it goes too.
        if (object().components().size() > 2)
            engine::Log::warning("A second ScoreReporter removes its object " + object().name() +
                                 ", and the other components on it with it.");
        world().destroy(object());
        return;
    }
    Instance.reset(this);
    world().keepAcrossLoads(object());
}

void ScoreReporter::onEnable() {
    if (duplicate_) return;
    GameControler::AddGameStateListener(this, &ScoreReporter::OnGameStateChanged);
}

void ScoreReporter::onDisable() {
    if (duplicate_) return;
    GameControler::RemoveGameStateListener(this, &ScoreReporter::OnGameStateChanged);
}

void ScoreReporter::onStart() {
    if (duplicate_) return;
    engine::Leaderboard& service = engine::Leaderboard::current();
    if (service.isLoggedIn()) {
        LoadBestScore();
        return;
    }
    // The callback holds a Ref instead of a bare `this`, so an answer that arrives after the
    // reporter is gone finds null and is dropped.
    engine::Ref<ScoreReporter> self(this);
    service.login([self](bool success) {
        if (ScoreReporter* reporter = self.get()) reporter->LoginResult(success);
    });
}

void ScoreReporter::onUpdate() {
    if (pendingRemote_ && GameManager::gm) {
        const std::int64_t remote = *pendingRemote_;
        // Emptied before use, so one answer is reconciled once and not again every frame.
        pendingRemote_.reset();
        Reconcile(remote);
    }
}

void ScoreReporter::LoadBestScore() {
    engine::Ref<ScoreReporter> self(this);
    engine::Leaderboard::current().loadPlayerScore(kHighScoreBoard, [self](std::int64_t score) {
        if (ScoreReporter* reporter = self.get()) reporter->OnLeaderboardScoreLoaded(score);
    });
}

void ScoreReporter::LoginResult(bool success) {
    if (success) LoadBestScore();
    const std::string line = engine::str("Login success: ", success);
    engine::Log::log(line);
    engine::Leaderboard::current().showMessage(line);
}

void ScoreReporter::OnLeaderboardScoreLoaded(std::int64_t remote) {
    if (!GameManager::gm) {
        // The reporter may start before the game scene's settings keeper exists.
        engine::Log::warning("ScoreReporter: no GameManager yet; the leaderboard best is reconciled once one exists.");
        pendingRemote_ = remote;
        return;
    }
    Reconcile(remote);
}

// Equal scores change nothing. With 500 here and 300 remote, 500 is submitted; with 300 here and
// 500 remote, the local high score becomes 500.
void ScoreReporter::Reconcile(std::int64_t remote) {
    const int local = GameManager::GetSetting()->highscore;
    // Compared in full: cutting the remote value to 32 bits could overwrite a good local best.
    if (local > remote) {
        ReportScore(local);
    } else if (local < remote) {
        // A remote 3,000,000,000 exceeds the 32-bit limit of 2,147,483,647, so the cast below
        // could not keep its value.
        if (remote > std::numeric_limits<int>::max()) {
            engine::Log::warning(engine::str("ScoreReporter: the leaderboard best ", static_cast<long long>(remote),
                                             " does not fit the local high score; it stays ", local, "."));
            return;
        }
        GameManager::SetHighscore(static_cast<int>(remote));
    }
}

void ScoreReporter::OnGameStateChanged(GameState newState, GameState) {
    // `disable` is tested only here; Reconcile still submits a better local score while it is set.
    if (newState == GameState::GameOver && !disable) ReportScore(GameControler::GetScore());
}

void ScoreReporter::ReportScore(int score, const std::string&) {
    engine::Leaderboard::current().submitScore(kHighScoreBoard, static_cast<std::int64_t>(score));
}
