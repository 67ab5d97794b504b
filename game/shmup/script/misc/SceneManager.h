/*
 * Holds the stage state that Spark, TimerManager, StartMenu and Arsenal reach through the static
 * sceneManager. Scene links are Refs and are tested before use, since a target can be unset or
 * gone. Change the status through the methods rather than by assignment, because they also switch
 * the screens and the clock that belong to it.
 */
#pragma once
// The hub of a stage: its status, its screens, the score with its count-up label and the
// floating texts, and the in-place restart that rebuilds the stage without a scene load.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace shmup {

// sceneEnd stands for a win as well as a loss. The stage countdown advances only in Playing.
ENGINE_ENUM(SceneManagerSceneStatus, WaitingStart, Playing, Paused, sceneEnd)

class PlayerShip;
class FloatingScore;
class EnemyEmitterManager;
class FollowWaypoints;
class Rotation;
class BossTrigger;
class Boss;

class SceneManager : public engine::Behaviour {
public:
    using SceneStatus = SceneManagerSceneStatus;

    // Set in onCreate and cleared in onDestroy, so test it for null before use.
    static SceneManager* sceneManager;

    engine::Ref<engine::Transform> scrollingTransform;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<PlayerShip> playerShip;
    engine::Ref<engine::Object> startScreen;
    engine::Ref<engine::Object> gameScreen;
    engine::Ref<engine::Object> pauseScreen;
    engine::Ref<engine::Object> winScreen;
    engine::Ref<engine::Object> gameOverScreen;
    engine::Ref<engine::Transform> gameSceneTransform;
    engine::Ref<FloatingScore> floatingScoreObj;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Image> secondatyWeaponIcon;
    // Settled points only; those of a running count-up are still in tempScore.
    int totalScore = 0;
    engine::RoutineHandle countUpRoutine;
    int tempScore = 0;
    // Above zero while a count-up runs. Code that stops countUpRoutine must correct it, since the
    // routine lowers it only on reaching its end.
    int scoreAnimations = 0;
    // Parent of parked floating texts; ShowFloatingText reuses its first child before it clones.
    engine::Ref<engine::Transform> scoreGarbage;
    engine::Ref<engine::Transform> sparksGarbage;
    engine::Ref<EnemyEmitterManager> enemyEmitterManager;
    engine::Ref<FollowWaypoints> followWaypoints;
    engine::Ref<engine::Transform> bulletsParent;
    // Filled by EnableThisObjectAtEachRestart; dead entries are removed at the next registration
    // or restart.
    std::vector<engine::Ref<engine::Object>> elementsOnMapAtStart;
    std::vector<engine::Ref<Rotation>> rotationToReset;
    engine::Ref<BossTrigger> stageBossTrigger;
    engine::Ref<Boss> stageBoss;
    SceneStatus currentSceneStatus = SceneStatus::WaitingStart;
    // StartGUI copies this to currentSceneStatus, and WaitingStart is the one value that brings up
    // the start screen.
    SceneStatus initialSceneStatus = SceneStatus::WaitingStart;
    float audioEffectsVolume = 1.0f;
    engine::Ref<engine::AudioClip> enemyShotGenericSfx;
    engine::Ref<engine::AudioClip> enemyGetHitGenericSfx;

    void StartGUI();
    void StartScene();
    void Pause(bool openPause);
    void Win();
    void GameOver();
    void Restart();
    void GainScore(int score, engine::Transform& location);
    void ShowFloatingText(const std::string& thisText, engine::Vec3 location);
    engine::Routine ScoreAnimation(int score);
    void BecomeChildOfScrolling(engine::Object* child);
    static void EnableThisObjectAtEachRestart(engine::Object& thisObj);
    static void ReEnableObjectsOnMap();
    void DestroyBullets();
    void DestryBonuses();

    static void describe(engine::Schema<SceneManager>& s);

protected:
    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

private:
    void writeScore(int shown);
    void inputOff();
};

} // namespace shmup
