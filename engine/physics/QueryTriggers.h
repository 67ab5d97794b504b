#pragma once
#include "engine/core/Enum.h"

namespace engine {

// Whether a query finds trigger volumes: as the physics world's setting (which starts on),
// never, or always.
ENGINE_ENUM(QueryTriggers, UseGlobal, Ignore, Collide)

} // namespace engine
