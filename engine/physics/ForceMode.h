#pragma once
#include "engine/core/Enum.h"

namespace engine {

// How a force handed to a rigid body is read:
//   Force           newtons, spread over the next physics step (divided by the mass)
//   Acceleration    units per second squared over the next physics step (mass ignored)
//   Impulse         an instant change of momentum (divided by the mass)
//   VelocityChange  an instant change of velocity (mass ignored)
ENGINE_ENUM(ForceMode, Force, Impulse, VelocityChange, Acceleration)

} // namespace engine
