/*
 * Turns a state's running time into the clip time to sample. The stored time is neither wrapped
 * nor clamped here; sampleTime folds it on each call, so a changed length or wrap mode takes
 * effect at once.
 */
#include "engine/render/AnimationState.h"

#include <algorithm>

#include "engine/math/Scalar.h"

namespace engine {

AnimationState::AnimationState(std::string name, AnimationClip* clip) : name_(std::move(name)), clip_(clip) {}

float AnimationState::length() const {
    const AnimationClip* c = clip_.get();
    return c ? std::max(c->length, 0.0f) : 0.0f;
}

float AnimationState::normalizedTime() const {
    const float l = length();
    return l > 0.0f ? time_ / l : 0.0f;
}

void AnimationState::setNormalizedTime(float value) { time_ = value * length(); }

WrapMode AnimationState::effectiveWrapMode() const { return wrapMode != WrapMode::Default ? wrapMode : playedWrap_; }

float AnimationState::sampleTime() const {
    const float l = length();
    if (l <= 0.0f) return 0.0f;
    // With length 2 and time 2.5, Loop gives 0.5, PingPong 1.5 and the clamping modes 2.
    switch (effectiveWrapMode()) {
    case WrapMode::Loop:
        return repeat(time_, l);
    case WrapMode::PingPong:
        return pingPong(time_, l);
    default:
        return std::clamp(time_, 0.0f, l);
    }
}

} // namespace engine
