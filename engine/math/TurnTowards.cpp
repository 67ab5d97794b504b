/*
 * Computes the fixed limits of a turn once and holds the less common branches of the inline call
 * operator.
 */
#include "engine/math/TurnTowards.h"

#include "engine/math/Vector.h"

namespace engine {

// Members initialise in declaration order, so step_ is already clamped when the others read it.
TurnTowards::TurnTowards(float maxRadians, float maxMagnitudeDelta)
    : step_(std::fmax(maxRadians, 0.0f)),
      maxDelta_(maxMagnitudeDelta),
      anyAngle_(step_ >= kPi),
      cosStep_(std::cos(static_cast<double>(step_))),
      cosHalf_(std::cos(step_ * 0.5f)),
      sinHalf_(std::sin(step_ * 0.5f)) {}

Vec3 TurnTowards::moveAll(Vec3 current, Vec3 target) const { return moveTowards(current, target, maxDelta_); }

Vec3 TurnTowards::turnOpposite(Vec3 unitCurrent) const { return turn(orthogonalTo(unitCurrent), unitCurrent); }

} // namespace engine
