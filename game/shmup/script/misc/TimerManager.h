#pragma once
// The optional stage countdown with its time-up rule; bonus seconds and paused seconds
// lengthen it, and scene time stands still while the stage is paused or over.
#include "engine/core/Behaviour.h"
#include "engine/core/Enum.h"
#include "engine/core/Ref.h"
#include "engine/core/Schema.h"
#include "engine/math/Math.h"
#include "engine/ui/Text.h"

namespace shmup {

ENGINE_ENUM(TimerManagerTimeRule, LoseALive, LoseTheStage)

class PlayerShip;

class TimerManager : public engine::Behaviour {
public:
    using TimeRule = TimerManagerTimeRule;

    bool useTimer = false;
    float timer = 60.0f;
    TimeRule whenTimeUp = TimeRule::LoseALive;
    static TimerManager* timerManager;
    engine::Ref<PlayerShip> playerShip;
    engine::Ref<engine::Text> timerText;
    float startTime = 0.0f;
    bool pauseTime = false;
    float pauseDuration = 0.0f;
    float timeLeft = 0.0f;
    float timeBonus = 0.0f;

    void StartGUI();
    void ResetTimer();
    void Timer();
    void UpdateTimerGUI(float currentTime);
    void GainTime(float addTime, engine::Vec3 position);
    void HideTimer();

    // Set by HideTimer, cleared by ResetTimer: a hidden countdown stays paused through a respawn.
    bool hiddenSinceStart() const { return hidden_; }

    static void describe(engine::Schema<TimerManager>& s);

protected:
    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    bool hidden_ = false;
};

} // namespace shmup
