#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {

void Clock::beginFrame(double realDelta) {
    realDelta = std::max(0.0, realDelta);
    realTime_ += realDelta;
    unscaledDeltaTime_ = std::min(realDelta, static_cast<double>(kMaximumDeltaTime));
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    ++frame_;
}

bool Clock::nextFixedStep() {
    // A little slack so sums of binary-inexact frame times still reach each step.
    constexpr double kSlack = 1e-6;
    if (timeScale_ <= 0.0f || fixedTime_ + fixedDeltaTime_ > time_ + kSlack) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = true;
    return true;
}

void Clock::reset() { *this = Clock(); }

} // namespace engine
