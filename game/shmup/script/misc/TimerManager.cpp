/*
 * Counts down a stage's time and applies the time-up rule at zero. onUpdate drives Timer, which
 * works out the remainder afresh from scene time instead of subtracting frame by frame, so the
 * start stamp, bonus seconds and paused seconds are the state that matters. ResetTimer writes a
 * new stamp and must run when a countdown begins. Other code reaches the current instance through
 * the static pointer.
 */
#include "game/shmup/script/misc/TimerManager.h"

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/log/TextFormat.h"
#include "engine/time/Clock.h"
#include "game/shmup/script/misc/SceneManager.h"
#include "game/shmup/script/player/PlayerShip.h"

ENGINE_COMPONENT(shmup::TimerManager);

namespace shmup {

TimerManager* TimerManager::timerManager = nullptr;

ENGINE_PROCESS_RESET([] { TimerManager::timerManager = nullptr; });

void TimerManager::describe(engine::Schema<TimerManager>& s) {
    s.field("useTimer", &TimerManager::useTimer)
        .field("timer", &TimerManager::timer)
        .field("whenTimeUp", &TimerManager::whenTimeUp)
        .field("playerShip", &TimerManager::playerShip)
        .field("timerText", &TimerManager::timerText)
        .field("startTime", &TimerManager::startTime)
        .field("pauseTime", &TimerManager::pauseTime)
        .field("pauseDuration", &TimerManager::pauseDuration)
        .field("timeLeft", &TimerManager::timeLeft)
        .field("timeBonus", &TimerManager::timeBonus)
        .message("StartGUI", &TimerManager::StartGUI)
        .message("ResetTimer", &TimerManager::ResetTimer)
        .message("HideTimer", &TimerManager::HideTimer);
}

void TimerManager::onCreate() { timerManager = this; }

void TimerManager::onDestroy() {
    // An instance that has already been replaced must not clear the pointer of its successor.
    if (timerManager == this) timerManager = nullptr;
}

void TimerManager::onUpdate() { Timer(); }

void TimerManager::StartGUI() {
    if (engine::Text* label = timerText.get()) label->object().setActive(useTimer);
}

void TimerManager::ResetTimer() {
    startTime = clock().timeSinceSceneLoad();
    pauseDuration = 0.0f;
    timeBonus = 0.0f;
    timeLeft = timer;
    pauseTime = false;
    hidden_ = false;
    UpdateTimerGUI(timer);
}

void TimerManager::Timer() {
    if (pauseTime) {
        // Scene time can run on during this pause, so the same seconds are added here and cancel
        // out in the sum below.
        pauseDuration += clock().deltaTime();
        return;
    }
    const SceneManager* manager = SceneManager::sceneManager;
    if (!useTimer || !manager || manager->currentSceneStatus != SceneManager::SceneStatus::Playing) return;
    // With timer 60, start at 5, bonus 10, 3 seconds paused and scene time 30, this gives 60 + 5 +
    // 10 + 3 - 30 = 48.
    timeLeft = timer + startTime + timeBonus + pauseDuration - clock().timeSinceSceneLoad();
    // Clamped before it is shown, so a long last frame cannot show a negative remainder.
    if (timeLeft <= 0.0f) timeLeft = 0.0f;
    UpdateTimerGUI(timeLeft);
    if (timeLeft > 0.0f) return;
    if (whenTimeUp == TimeRule::LoseTheStage) {
        if (SceneManager* stage = SceneManager::sceneManager) stage->GameOver();
    } else {
        if (PlayerShip* ship = playerShip.get()) ship->HitMe();
        // Starts a fresh countdown after the hit. Without it the remainder would still be zero on
        // the next frame and the ship would be hit again.
        ResetTimer();
    }
}

void TimerManager::UpdateTimerGUI(float currentTime) {
    // One rounding to whole milliseconds decides both the split and the short form.
    const long long millis = std::llround(static_cast<double>(currentTime > 0.0f ? currentTime : 0.0f) * 1000.0);
    const long long minutes = (millis / 60000) % 60;
    const long long seconds = (millis / 1000) % 60;
    const auto part = [](long long value) {
        std::string text = engine::formatN0(static_cast<double>(value));
        return value <= 9 ? "0" + text : text;
    };
    engine::Text* label = timerText.get();
    if (!label) return;
    label->text = millis < 60000 ? part(seconds) : part(minutes) + ":" + part(seconds);
}

void TimerManager::GainTime(float addTime, engine::Vec3 position) {
    timeBonus += addTime;
    if (SceneManager* manager = SceneManager::sceneManager)
        manager->ShowFloatingText("+ " + engine::formatN0(addTime) + " seconds", position - engine::Vec3(0.0f, 1.0f, 0.0f));
}

void TimerManager::HideTimer() {
    // The pause makes Timer return before it writes the label or reaches the time-up rule.
    pauseTime = true;
    hidden_ = true;
    if (engine::Text* label = timerText.get()) label->object().setActive(false);
}

} // namespace shmup
