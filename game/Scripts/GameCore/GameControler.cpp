/*
 * Runs a game through static operations that look up the current controller in `gc`; without one
 * they do nothing beyond a single error report. StartGame announces the state, resets the
 * counters, spawns the ship from the object pools, then starts the spawner and the ground. During
 * play AddKillCount only counts, while AddScore checks the high score and the level-up threshold,
 * so a kill must be counted before its score is added to matter in that check. GameOver announces
 * the state and then sends the configured messages. `_gameCount` lets a waiting ClearDelay notice
 * that another game has begun.
 */
#include "game/Scripts/GameCore/GameControler.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "game/Scripts/GameCore/KvtGroundGenerater.h"
#include "game/Scripts/GameCore/SpawnControler.h"
#include "game/Scripts/UnitsCore/SpaceShip.h"

ENGINE_COMPONENT(GameControler);

engine::Notification<GameState, GameState> GameControler::GameStateChanged;
engine::Ref<GameControler> GameControler::gc;
int GameControler::_gameCount = 0;

namespace {

// The listener every notification starts with, so raising it never finds it empty.
void NoListener(GameState, GameState) {}

// Exists only for its initialiser, which runs at program start. It must stay below the definition
// of GameStateChanged: within one source file such objects are initialised in order of definition.
const bool kStartListener [[maybe_unused]] = [] {
    GameControler::GameStateChanged.add(&NoListener);
    return true;
}();

// Set by the first failed lookup and cleared when a controller is created, so repeated calls
// without a controller log one error, not one each.
bool missingReported = false;

// Score and kills are 32-bit counts; they stop at the largest value instead of wrapping.
int SaturatingAdd(int a, int b) {
    // Added in 64 bits, where two ints cannot overflow: 2147483647 + 1 gives 2147483648, which is
    // then cut back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

} // namespace

ENGINE_PROCESS_RESET([] {
    // Clearing also drops NoListener, so it has to be added again right after.
    GameControler::GameStateChanged.clear();
    GameControler::GameStateChanged.add(&NoListener);
    GameControler::gc.reset();
    GameControler::_gameCount = 0;
    missingReported = false;
});

void GameControler::describe(engine::Schema<GameControler>& s) {
    s.field("levelUpKillCountBase", &GameControler::levelUpKillCountBase)
        .field("levelUpKillCountGain", &GameControler::levelUpKillCountGain)
        .field("spawnControler", &GameControler::spawnControler)
        .field("groundGenerater", &GameControler::groundGenerater)
        .field("gameOverMessage", &GameControler::gameOverMessage)
        .field("asteroidSpawnCooldown", &GameControler::asteroidSpawnCooldown)
        .message("ClearDelay", &GameControler::ClearDelay);
}

void GameControler::onCreate() {
    // The controller created last becomes the current one, replacing any earlier one.
    gc.reset(this);
    missingReported = false;
}

int GameControler::GameCount() {
    return _gameCount;
}

void GameControler::SetGameCount(int value) {
    _gameCount = value;
}

GameState GameControler::GetGameState() const {
    return _gameState;
}

void GameControler::SetGameState(GameState value) {
    if (value == _gameState) return;
    const GameState previous = _gameState;
    // Stored before the announcement, so a listener that calls GetGameState already reads the new
    // state.
    _gameState = value;
    GameStateChanged.raise(value, previous);
}

// Class operations.

namespace {

GameControler* Current(const char* operation) {
    GameControler* c = GameControler::gc.get();
    if (!c && !missingReported) {
        missingReported = true;
        engine::Log::error(std::string("No GameControler in the scene for ") + operation +
                           "; the game operations do nothing until one exists.");
    }
    return c;
}

} // namespace

SpaceShip* GameControler::StartGame(SpaceShip* shipTemplate, engine::Transform* startPose, int highScore) {
    GameControler* c = Current("StartGame");
    if (!c) return nullptr;
    // Listeners run here, before the reset: they still see the score, kills and ship of the
    // previous game. A restart while already Playing announces nothing.
    c->SetGameState(GameState::Playing);
    c->ResetCounters();
    c->highScore = highScore;
    // A new game: a ClearDelay still waiting from the last one must leave this one alone.
    _gameCount = SaturatingAdd(_gameCount, 1);

    const engine::Vec3 position = startPose ? startPose->position() : engine::Vec3(0.0f);
    const engine::Quat rotation = startPose ? startPose->rotation() : engine::Quat(1.0f, 0.0f, 0.0f, 0.0f);
    engine::Object* copy =
        KvObjectPoolManager::Spawn(shipTemplate ? &shipTemplate->object() : nullptr, position, rotation);
    // With no copy, or a copy without a SpaceShip, the reference is emptied; the game still starts
    // and the caller gets null.
    c->mPlayerShip.reset(copy ? copy->getComponent<SpaceShip>() : nullptr);
    if (SpaceShip* ship = c->mPlayerShip.get()) ship->Init(Team::Player);

    // Started after the counters and the ship are in place, so the spawner can already read hard
    // level 1 and the player's ship.
    c->InitialiseSpawner();
    if (KvtGroundGenerater* ground = c->groundGenerater.get())
        ground->Initialise();
    else
        engine::Log::warning("No ground generater found,please check your game controler if you have it.");
    return c->mPlayerShip.get();
}

// Unlike the static overload, this leaves the state, the game counter, the high score and the ship
// reference as they are.
void GameControler::StartGame() {
    ResetCounters();
    InitialiseSpawner();
}

void GameControler::ResetCounters() {
    currentScore = 0;
    killCount = 0;
    curHardLevel = 1;
    // The threshold grows during a game, so it works on its own copy and the scene's base value
    // stays intact for the next one.
    levelUpKCCurrent = levelUpKillCountBase;
}

void GameControler::InitialiseSpawner() {
    if (SpawnControler* spawner = spawnControler.get()) {
        spawner->Initialise();
        return;
    }
    engine::Log::warning("No spawn controler found,please check your game controler if you have it.");
}

void GameControler::StateBackToMenu() {
    if (GameControler* c = Current("StateBackToMenu")) c->SetGameState(GameState::Prepare);
}

void GameControler::AddKillCount() {
    if (GameControler* c = Current("AddKillCount")) c->killCount = SaturatingAdd(c->killCount, 1);
}

void GameControler::AddScore(int n) {
    GameControler* c = Current("AddScore");
    if (!c) return;
    c->currentScore = SaturatingAdd(c->currentScore, n);
    engine::strInto(c->scoreLine_, "killCount:", c->killCount, "##### levelUpKCCurrent:", c->levelUpKCCurrent);
    engine::Log::log(c->scoreLine_);
    // The stored high score may have risen during the run (the leaderboard's best): a
    // score between the two must not lower it.
    const int stored = GameManager::GetSetting()->highscore;
    // For example, with 100 here, 500 stored and a score of 300, the high score becomes 500 and
    // nothing is written.
    if (stored > c->highScore) c->highScore = stored;
    if (c->currentScore > c->highScore) {
        c->highScore = c->currentScore;
        GameManager::SetHighscore(c->highScore);
    }
    // At most one level per call; a kill count already past the next threshold as well waits for
    // the next AddScore.
    if (c->killCount >= c->levelUpKCCurrent) c->LevelUp();
}

// The threshold is compared with the game's total kills, which are not reset per level. From 10
// with a gain of 1.5 it goes to 15, then 22 (22.5 cut down), then 33.
void GameControler::LevelUp() {
    curHardLevel = SaturatingAdd(curHardLevel, 1);
    // Kept as a float until its range is checked, because converting an out-of-range float to int
    // is undefined. The upper check uses 2147483648 because the largest int has no exact float
    // value.
    const float next = levelUpKillCountGain * static_cast<float>(levelUpKCCurrent);
    // Out of the 32-bit range the threshold stops at its ends; a NaN gain keeps it.
    if (next >= 2147483648.0f)
        levelUpKCCurrent = std::numeric_limits<int>::max();
    else if (next <= -2147483648.0f)
        levelUpKCCurrent = std::numeric_limits<int>::min();
    else if (!std::isnan(next))
        levelUpKCCurrent = static_cast<int>(next);
    // Told last, so the spawner reads the new level and threshold.
    if (SpawnControler* spawner = spawnControler.get()) spawner->OnLevelUp();
}

void GameControler::GameOver() {
    GameControler* c = Current("GameOver");
    if (!c) return;
    c->SetGameState(GameState::GameOver);
    c->SendGameOverMessages();
}

void GameControler::SendGameOverMessages() {
    // By index: a receiver may change the list while it runs.
    for (std::size_t i = 0; i < gameOverMessage.size(); ++i) {
        // A copy, not a reference: a receiver that changes the list could otherwise invalidate the
        // entry still in use.
        const ObjNMessage entry = gameOverMessage[i];
        engine::Object* target = entry.obj.get();
        if (!target) {
            engine::Log::error("Game over message " + entry.message + " has no object to go to; skipped.");
            continue;
        }
        target->sendMessage(entry.message, {}, engine::SendMode::RequireReceiver);
    }
}

engine::Routine GameControler::ClearDelay() {
    // Remembered before the wait. If this is game 3 and StartGame makes the count 4 within the
    // half second, the routine ends without clearing.
    const int game = _gameCount;
    co_await engine::waitSeconds(0.5f);
    // A game started meanwhile owns the copies now.
    if (_gameCount != game) co_return;
    KvObjectPoolManager::ClearAll();
}

engine::Object* GameControler::GetPlayerShip() {
    GameControler* c = Current("GetPlayerShip");
    if (!c) return nullptr;
    SpaceShip* ship = c->mPlayerShip.get();
    return ship ? &ship->object() : nullptr;
}

int GameControler::GetScore() {
    GameControler* c = Current("GetScore");
    return c ? c->currentScore : 0;
}

// A started game begins at level 1, so 0 means no controller or no game started yet.
int GameControler::GetCurHardLevel() {
    GameControler* c = Current("GetCurHardLevel");
    return c ? c->curHardLevel : 0;
}

// The controller's own value, set by StartGame and brought up to the stored one only in AddScore.
int GameControler::GetHighScore() {
    GameControler* c = Current("GetHighScore");
    return c ? c->highScore : 0;
}

int GameControler::GetKillCount() {
    GameControler* c = Current("GetKillCount");
    return c ? c->killCount : 0;
}

int GameControler::GetLevelUpKCCurrent() {
    GameControler* c = Current("GetLevelUpKCCurrent");
    return c ? c->levelUpKCCurrent : 0;
}

// The bound lies on the x-z plane: its y is the lowest world z. A bound at x -5, y -8 with width
// 10 and height 16 gives x 0, z -8 here, and x 0, z 0 for the centre.
engine::Vec3 GameControler::GetScreenBottomRealWorldPos() {
    const engine::Rect b = GameManager::GetSceneBound();
    return engine::Vec3(b.x + b.width / 2.0f, GameManager::GetSceneHigh(), b.y);
}

engine::Vec3 GameControler::GetScreenCenterRealWorldPos() {
    const engine::Rect b = GameManager::GetSceneBound();
    return engine::Vec3(b.x + b.width / 2.0f, GameManager::GetSceneHigh(), b.y + b.height / 2.0f);
}
