#pragma once
#include <algorithm>
#include <cmath>

#include "engine/math/MathTypes.h"

namespace engine {

// rotateTowards (see Vector.h) with its limits worked out once, for turning many vectors by the
// same limits: the same results, without trigonometry per vector. The angle test compares
// cosines and falls back to the arc cosine only within a hair of the limit. Inline, so a loop
// over thousands of bullets keeps its values in registers.
class TurnTowards {
public:
    TurnTowards(float maxRadians, float maxMagnitudeDelta);

    Vec3 operator()(Vec3 current, Vec3 target) const {
        const float currentLength = glm::length(current);
        const float targetLength = glm::length(target);
        if (currentLength <= kEpsilon || targetLength <= kEpsilon) return moveAll(current, target);
        const Vec3 unitCurrent = current / currentLength;
        const Vec3 unitTarget = target / targetLength;
        const float length = moveLength(currentLength, targetLength);
        const float cosine = std::clamp(glm::dot(unitCurrent, unitTarget), -1.0f, 1.0f);
        if (cosine > kParallelDot) return unitCurrent * length;
        if (cosine < -kParallelDot) return turnOpposite(unitCurrent) * length;
        if (withinStep(cosine)) return unitTarget * length;
        return turn(glm::normalize(glm::cross(unitCurrent, unitTarget)), unitCurrent) * length;
    }

private:
    // As in rotateTowards: closer than this (as 1 - |cos|) counts as parallel or opposite.
    static constexpr float kParallelDot = 1.0f - 1e-5f;
    // Past this distance from the limit's cosine the arc cosine cannot land on the other side
    // of the limit: its error is well under a millionth of a radian.
    static constexpr double kCosineMargin = 1e-6;

    bool withinStep(float cosine) const {
        // The arc cosine never exceeds the float pi.
        if (anyAngle_) return true;
        const double c = cosine;
        if (c > cosStep_ + kCosineMargin) return true;
        if (c < cosStep_ - kCosineMargin) return false;
        return std::acos(cosine) <= step_;
    }
    // What glm::angleAxis(step, axis) turns v by.
    Vec3 turn(Vec3 unitAxis, Vec3 v) const { return Quat(cosHalf_, unitAxis * sinHalf_) * v; }
    // The scalar moveTowards of the lengths.
    float moveLength(float current, float target) const {
        if (std::fabs(target - current) <= maxDelta_) return target;
        return current + (target - current >= 0.0f ? 1.0f : -1.0f) * maxDelta_;
    }
    // The rare cases, out of line.
    Vec3 moveAll(Vec3 current, Vec3 target) const;
    Vec3 turnOpposite(Vec3 unitCurrent) const;

    float step_;
    float maxDelta_;
    bool anyAngle_; // the step covers half a turn or more
    double cosStep_;
    float cosHalf_, sinHalf_;
};

} // namespace engine
