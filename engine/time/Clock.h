#pragma once
#include <cstdint>

namespace engine {

// The world's clocks. Game time follows the time scale; real time does not. Times are
// kept in double and read as float, as game code reads them.
class Clock {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    // Scaled frame time; inside a fixed step, the fixed step.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : static_cast<float>(deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float step) { fixedDeltaTime_ = step > 0.0f ? step : kFixedDeltaTime; }
    // Game seconds since start-up, and since the active scene was loaded.
    float time() const { return static_cast<float>(time_); }
    double timePrecise() const { return time_; }
    float timeSinceSceneLoad() const { return static_cast<float>(time_ - sceneLoadTime_); }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    // Real seconds since start-up.
    float realtimeSinceStartup() const { return static_cast<float>(realTime_); }
    double realtimePrecise() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    std::uint64_t frameCount() const { return frame_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Driving (the world).
    void beginFrame(double realDelta);
    bool nextFixedStep(); // true while a fixed step is due this frame; advances fixed time
    void endFixedSteps() { inFixedStep_ = false; }
    void markSceneLoaded() { sceneLoadTime_ = time_; }
    void reset();

private:
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double sceneLoadTime_ = 0.0;
    double realTime_ = 0.0;
    float fixedDeltaTime_ = kFixedDeltaTime;
    float timeScale_ = 1.0f;
    std::uint64_t frame_ = 0;
    bool inFixedStep_ = false;
};

} // namespace engine
