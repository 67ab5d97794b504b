#pragma once
// The critically damped spring behind smoothDamp, written once for floats and vectors.

#include <cmath>

namespace engine {

// One step of the spring from current towards target over deltaTime (> 0). limitChange(change,
// maxChange) bounds the distance still to go by the approach the maximum speed allows over the
// smooth time. velocity is the caller's state between calls. The caller stops overshoots.
template <typename V, typename LimitChange>
V springStep(V current, V target, V& velocity, float smoothTime, float deltaTime, float maxSpeed,
             LimitChange limitChange) {
    smoothTime = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    // A cubic fit of exp(-x) that stays accurate for the x of ordinary frame times.
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const V change = limitChange(current - target, maxSpeed * smoothTime);
    target = current - change;

    const V temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    return target + (change + temp) * decay;
}

} // namespace engine
