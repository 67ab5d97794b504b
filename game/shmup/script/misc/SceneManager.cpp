/*
 * Runs the stage's status, screens, score and restart, and is reached by other scripts through the
 * static sceneManager pointer. StartGUI clears the run and either waits on the start screen or
 * goes on to StartScene; Pause, Win and GameOver then change the status together with the time
 * scale. Restart undoes a run in a fixed order and passes through StartGUI again. GainScore shows
 * a floating text and hands the points to a routine that counts the label up. Objects that must
 * return after a restart register in elementsOnMapAtStart.
 */
#include "game/shmup/script/misc/SceneManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/TextFormat.h"
#include "engine/render/Camera.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/enemies/Enemy.h"
#include "game/shmup/script/enemies/Rotation.h"
#include "game/shmup/script/enemies/boss/Boss.h"
#include "game/shmup/script/enemies/boss/BossTrigger.h"
#include "game/shmup/script/enemies/enemyWaypoint/EnemyEmitterManager.h"
#include "game/shmup/script/misc/FloatingScore.h"
#include "game/shmup/script/misc/PermamentElementOnMap.h"
#include "game/shmup/script/misc/TimerManager.h"
#include "game/shmup/script/player/Bonus.h"
#include "game/shmup/script/player/PlayerController.h"
#include "game/shmup/script/player/PlayerShip.h"
#include "game/shmup/script/waypoint/FollowWaypoints.h"

ENGINE_COMPONENT(shmup::SceneManager);

namespace shmup {

SceneManager* SceneManager::sceneManager = nullptr;

ENGINE_PROCESS_RESET([] { SceneManager::sceneManager = nullptr; });

namespace {
void show(const engine::Ref<engine::Object>& screen, bool shown) {
    if (engine::Object* obj = screen.get()) obj->setActive(shown);
}
} // namespace

void SceneManager::describe(engine::Schema<SceneManager>& s) {
    s.field("scrollingTransform", &SceneManager::scrollingTransform)
        .field("playerTransform", &SceneManager::playerTransform)
        .field("startScreen", &SceneManager::startScreen)
        .field("gameScreen", &SceneManager::gameScreen)
        .field("pauseScreen", &SceneManager::pauseScreen)
        .field("winScreen", &SceneManager::winScreen)
        .field("gameOverScreen", &SceneManager::gameOverScreen)
        .field("gameSceneTransform", &SceneManager::gameSceneTransform)
        .field("floatingScoreObj", &SceneManager::floatingScoreObj)
        .field("scoreText", &SceneManager::scoreText)
        .field("totalScore", &SceneManager::totalScore)
        .field("secondatyWeaponIcon", &SceneManager::secondatyWeaponIcon)
        .field("scoreGarbage", &SceneManager::scoreGarbage)
        .field("sparksGarbage", &SceneManager::sparksGarbage)
        .field("enemyEmitterManager", &SceneManager::enemyEmitterManager)
        .field("followWaypoints", &SceneManager::followWaypoints)
        .field("bulletsParent", &SceneManager::bulletsParent)
        .field("rotationToReset", &SceneManager::rotationToReset)
        .field("currentSceneStatus", &SceneManager::currentSceneStatus)
        .field("initialSceneStatus", &SceneManager::initialSceneStatus)
        .field("audioEffectsVolume", &SceneManager::audioEffectsVolume)
        .field("enemyShotGenericSfx", &SceneManager::enemyShotGenericSfx)
        .field("enemyGetHitGenericSfx", &SceneManager::enemyGetHitGenericSfx)
        .message("StartGUI", &SceneManager::StartGUI)
        .message("StartScene", &SceneManager::StartScene)
        .message("Pause", &SceneManager::Pause)
        .message("Win", &SceneManager::Win)
        .message("GameOver", &SceneManager::GameOver)
        .message("Restart", &SceneManager::Restart)
        .message("BecomeChildOfScrolling", &SceneManager::BecomeChildOfScrolling)
        .message("DestroyBullets", &SceneManager::DestroyBullets)
        .message("DestryBonuses", &SceneManager::DestryBonuses);
}

void SceneManager::onCreate() {
    // The newest manager takes over the pointer, so onDestroy clears it only if it still points to
    // the manager being destroyed.
    sceneManager = this;
    if (engine::Transform* player = playerTransform.get()) playerShip = player->object().getComponent<PlayerShip>();
    // Registration goes through sceneManager, so a request made before any manager exists is
    // dropped rather than kept.
    elementsOnMapAtStart.clear();
}

void SceneManager::onStart() { StartGUI(); }

void SceneManager::onDestroy() {
    // A destroyed manager must not stay reachable through the class-wide pointer.
    if (sceneManager == this) sceneManager = nullptr;
}

void SceneManager::writeScore(int shown) {
    if (engine::Text* label = scoreText.get()) label->text = "Score: " + engine::formatN0(shown);
}

void SceneManager::inputOff() {
    engine::Transform* player = playerTransform.get();
    if (PlayerController* controller = player ? player->object().getComponent<PlayerController>() : nullptr)
        controller->InputOnOff(false);
}

void SceneManager::StartGUI() {
    // A count still running would go on writing the old run's score over the zero set below.
    if (scoreAnimations >= 1) {
        stopRoutine(countUpRoutine);
        tempScore = 0;
        scoreAnimations = 0;
    }
    totalScore = 0;
    writeScore(totalScore);
    currentSceneStatus = initialSceneStatus;
    show(gameOverScreen, false);
    show(winScreen, false);
    show(pauseScreen, false);
    if (TimerManager* timer = TimerManager::timerManager) timer->StartGUI();
    // Any initial status other than WaitingStart begins play at once. Both paths reset the timer,
    // this one inside StartScene.
    if (currentSceneStatus != SceneStatus::WaitingStart) {
        StartScene();
    } else {
        // The start screen shows the countdown of the run to come, not what the last run left.
        if (TimerManager* timer = TimerManager::timerManager) timer->ResetTimer();
        show(gameScreen, false);
        show(startScreen, true);
    }
}

void SceneManager::StartScene() {
    show(startScreen, false);
    show(gameScreen, true);
    currentSceneStatus = SceneStatus::Playing;
    if (TimerManager* timer = TimerManager::timerManager) timer->ResetTimer();
}

void SceneManager::Pause(bool openPause) {
    // Only a running stage pauses and only a paused one resumes: a stray resume control must
    // not restart a finished or unstarted stage.
    if (openPause) {
        if (currentSceneStatus != SceneStatus::Playing) return;
        currentSceneStatus = SceneStatus::Paused;
        object().world().clock().setTimeScale(0.0f);
        show(pauseScreen, true);
    } else {
        if (currentSceneStatus != SceneStatus::Paused) return;
        currentSceneStatus = SceneStatus::Playing;
        show(pauseScreen, false);
        object().world().clock().setTimeScale(1.0f);
    }
}

void SceneManager::Win() {
    engine::Log::log("Win");
    inputOff();
    // With sceneEnd set, Pause refuses both directions, so the time scale of 0 holds until
    // something such as Restart raises it.
    currentSceneStatus = SceneStatus::sceneEnd;
    object().world().clock().setTimeScale(0.0f);
    show(winScreen, true);
}

void SceneManager::GameOver() {
    engine::Log::log("GameOver");
    inputOff();
    currentSceneStatus = SceneStatus::sceneEnd;
    object().world().clock().setTimeScale(0.0f);
    show(gameOverScreen, true);
}

// Order matters here: leftovers of the old run go first, then waves, rig and boss are reset, then
// StartGUI sets score and status, and only after the map objects are back do the waves start. Time
// runs again last, since Win, GameOver and Pause leave it at 0. A missing part is logged or
// skipped, and the rest still restarts.
void SceneManager::Restart() {
    DestroyBullets();
    DestryBonuses();
    // A win scheduled by a boss death clip of the run being abandoned must not end the new one.
    cancelInvoke("Win");
    if (EnemyEmitterManager* waves = enemyEmitterManager.get()) waves->ResetEmitters();
    else engine::Log::warning("Restart: no wave schedule");
    if (FollowWaypoints* rig = followWaypoints.get()) rig->Reset();
    else engine::Log::warning("Restart: no stage rig");
    // Rearms the trigger so that the boss can be called again in the new run.
    if (BossTrigger* trigger = stageBossTrigger.get()) trigger->triggered = false;
    else engine::Log::warning("Restart: no boss trigger");
    if (Boss* boss = stageBoss.get()) boss->ResetMe();
    else engine::Log::warning("Restart: no boss");
    StartGUI();
    ReEnableObjectsOnMap();
    // Rotators that no longer exist are dropped rather than reset.
    std::erase_if(rotationToReset, [](const engine::Ref<Rotation>& r) { return !r; });
    for (engine::Ref<Rotation>& rotator : rotationToReset) rotator->ResetMe();
    if (PlayerShip* ship = playerShip.get()) ship->RestartMe();
    if (EnemyEmitterManager* waves = enemyEmitterManager.get()) waves->StartMe();
    object().world().clock().setTimeScale(1.0f);
}

// While a count runs, totalScore still holds the sum from before it and tempScore the points on
// their way. With 100 in total and 50 being counted, a gain of 30 first settles the total and
// label at 150, then counts from 150 to 180.
void SceneManager::GainScore(int score, engine::Transform& location) {
    ShowFloatingText(engine::formatN0(score), location.position());
    if (scoreAnimations >= 1) {
        totalScore += tempScore;
        tempScore = 0;
        writeScore(totalScore);
        stopRoutine(countUpRoutine);
        // The stopped routine never reaches its own decrement, so it is done here.
        scoreAnimations -= 1;
    }
    // The routine itself raises scoreAnimations and sets tempScore, so the check above recognises
    // a running count only after its first step has run.
    countUpRoutine = startRoutine(ScoreAnimation(score));
}

void SceneManager::ShowFloatingText(const std::string& thisText, engine::Vec3 location) {
    FloatingScore* text = nullptr;
    engine::Transform* holder = scoreGarbage.get();
    // Finished texts waiting in the holder are reused before a new one is cloned.
    if (holder && holder->childCount() > 0) {
        engine::Object& reused = holder->child(0)->object();
        text = reused.getComponent<FloatingScore>();
        reused.setParent(nullptr, true);
        // If the template is gone, the reused text takes its place so that later calls still have
        // something to clone.
        if (text && !floatingScoreObj) floatingScoreObj = text;
    } else if (FloatingScore* original = floatingScoreObj.get()) {
        text = object().world().instantiate(original->object()).getComponent<FloatingScore>();
    }
    if (!text) {
        engine::Log::warning("ShowFloatingText: no floating text to show");
        return;
    }
    text->SetText(thisText);
    // Without a main camera the text lands at the screen origin.
    engine::Vec3 screen{0.0f};
    if (engine::Camera* camera = engine::Camera::main(object().world())) screen = camera->worldToScreenPoint(location);
    text->object().setParent(gameSceneTransform ? &gameSceneTransform->object() : nullptr, false);
    // Position is set after the parent change, so the screen point decides where the text stands.
    // Activation comes last, so a reused text does not appear with its old words or place.
    text->transform().setPosition(engine::Vec3(screen.x, screen.y, 0.0f));
    text->object().setActive(true);
}

engine::Routine SceneManager::ScoreAnimation(int score) {
    scoreAnimations += 1;
    tempScore = score;
    const float duration = 0.5f;
    float elapsed = 0.0f;
    const int target = totalScore + score;
    int shown = totalScore;
    bool first = true;
    while (true) {
        const float dt = clock().deltaTime();
        // A frame without time (pause, win, game over) leaves the label where it stands.
        if (first || dt > 0.0f) {
            elapsed += dt;
            const float fraction = engine::clamp01(elapsed / duration);
            shown = static_cast<int>(std::ceil(static_cast<float>(shown) +
                                               static_cast<float>(target - shown) * fraction));
            // The last step writes the exact target: large scores lose digits in single precision.
            if (fraction >= 1.0f) shown = target;
            writeScore(shown);
        }
        first = false;
        co_await engine::nextFrame();
        // The total is stored one frame after the label reaches the target. Until then totalScore
        // is the old sum, which GainScore relies on when it adds tempScore.
        if (elapsed >= duration) {
            totalScore = target;
            scoreAnimations -= 1;
            co_return;
        }
    }
}

void SceneManager::BecomeChildOfScrolling(engine::Object* child) {
    if (!child) return;
    child->setParent(scrollingTransform ? &scrollingTransform->object() : nullptr, true);
}

void SceneManager::EnableThisObjectAtEachRestart(engine::Object& thisObj) {
    SceneManager* manager = sceneManager;
    if (!manager) return;
    std::vector<engine::Ref<engine::Object>>& list = manager->elementsOnMapAtStart;
    // Clones of a marked template register too: drop the dead ones and never list one twice.
    std::erase_if(list, [](const engine::Ref<engine::Object>& o) { return !o; });
    if (std::find(list.begin(), list.end(), &thisObj) != list.end()) return;
    list.emplace_back(&thisObj);
}

void SceneManager::ReEnableObjectsOnMap() {
    SceneManager* manager = sceneManager;
    if (!manager) return;
    std::vector<engine::Ref<engine::Object>>& list = manager->elementsOnMapAtStart;
    // A reference can still be live while its object is already marked for destruction, for
    // example after DestryBonuses earlier in the same restart.
    std::erase_if(list, [](const engine::Ref<engine::Object>& o) { return !o || o->isDestroyPending(); });
    // Activating or restoring an object can run code that registers others and so changes the
    // list; looping over a copy keeps the iteration valid. Each entry is looked up again because
    // its object may have vanished meanwhile.
    const std::vector<engine::Ref<engine::Object>> snapshot = list;
    for (const engine::Ref<engine::Object>& entry : snapshot) {
        engine::Object* obj = entry.get();
        if (!obj) continue;
        obj->setActive(true);
        // Enemy is tested first, so an object with both components is restored as an enemy only.
        if (Enemy* enemy = obj->getComponent<Enemy>()) enemy->RestoreMe();
        else if (Bonus* bonus = obj->getComponent<Bonus>()) bonus->SelectBonus();
    }
}

void SceneManager::DestroyBullets() {
    engine::World& world = object().world();
    for (engine::Object* bullet : world.findAllWithTag("Bullet")) world.destroy(*bullet);
}

void SceneManager::DestryBonuses() {
    engine::World& world = object().world();
    // Bonuses with the marker survive, so that ReEnableObjectsOnMap can bring back those that are
    // registered.
    for (engine::Object* bonus : world.findAllWithTag("Bonus"))
        if (!bonus->getComponent<PermamentElementOnMap>()) world.destroy(*bonus);
}

} // namespace shmup
