#pragma once
#include "engine/core/Enum.h"

namespace engine {

// How the pointer is held: free, locked to the window centre (only its movement counts),
// or confined to the window.
ENGINE_ENUM(CursorLock, Free = 0, Locked = 1, Confined = 2)

} // namespace engine
