#pragma once
#include <optional>

#include "engine/input/KeyCode.h"

namespace engine {

// The engine key at a physical key position of the window system's keyboard (its scancode,
// the USB usage number); none for keys the engine does not know. Positions, not symbols, so
// W/A/S/D stay where they are on every keyboard layout.
std::optional<KeyCode> keyCodeForScancode(int scancode);

} // namespace engine
