#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/time/Routine.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"

class SpaceShip;
class SpawnControler;
class KvtGroundGenerater;

// Only Prepare, Playing and GameOver are ever entered.
ENGINE_ENUM(GameState, Prepare, Playing, Paused, PreGameOver, GameOver)

// Runs a game of the main game: its state, score, kill count, hard level with the
// level-up threshold, the high score and the player's ship. Other parts reach it through
// class operations on the current controller, `gc`; state changes are announced through
// GameStateChanged with (new state, previous state).
class GameControler : public engine::Behaviour {
public:
    // Starts with one listener that does nothing, so raising it never finds it empty.
    static engine::Notification<GameState, GameState> GameStateChanged;
    static engine::Ref<GameControler> gc;

    GameState _gameState = GameState::Prepare;
    int currentScore = 0;
    int killCount = 0;
    int levelUpKillCountBase = 0;
    float levelUpKillCountGain = 0.0f;
    engine::Ref<SpawnControler> spawnControler;
    engine::Ref<KvtGroundGenerater> groundGenerater;
    std::vector<ObjNMessage> gameOverMessage;
    engine::Rect sceneBound;
    int curHardLevel = 0;
    int levelUpKCCurrent = 0;
    float asteroidSpawnCooldown = 0.0f;
    engine::Ref<SpaceShip> mPlayerShip;
    int highScore = 0;

    // The game counter behind GameCount; each StartGame counts one more game.
    static int _gameCount;
    static int GameCount();
    static void SetGameCount(int value);

    // The state; writing a new value announces it, writing the current one does nothing.
    GameState GetGameState() const;
    void SetGameState(GameState value);

    // Class operations.
    static SpaceShip* StartGame(SpaceShip* shipTemplate, engine::Transform* startPose, int highScore);
    static void StateBackToMenu();
    static void AddKillCount();
    static void AddScore(int n);
    static void GameOver();
    static engine::Object* GetPlayerShip();
    static int GetScore();
    static int GetCurHardLevel();
    static int GetHighScore();
    static int GetKillCount();
    static int GetLevelUpKCCurrent();
    static engine::Vec3 GetScreenBottomRealWorldPos();
    static engine::Vec3 GetScreenCenterRealWorldPos();

    template <typename R, typename C>
    static void AddGameStateListener(R* receiver, void (C::*method)(GameState, GameState)) {
        GameStateChanged.add(receiver, method);
    }
    template <typename R, typename C>
    static void RemoveGameStateListener(R* receiver, void (C::*method)(GameState, GameState)) {
        GameStateChanged.remove(receiver, method);
    }

    // Instance operations.
    // A new game without a ship: counters and hard level reset, the spawner started.
    void StartGame();
    void LevelUp();
    // Waits 0.5 game seconds, then takes back every pooled copy. Started by name from
    // the game-over list.
    engine::Routine ClearDelay();

    static void describe(engine::Schema<GameControler>& s);

protected:
    void onCreate() override;

private:
    void ResetCounters();
    void InitialiseSpawner();
    void SendGameOverMessages();

    std::string scoreLine_; // the debug line of each score, its room kept
};
