/*
 * Requests the widget system from the world when a control is enabled.
 */
#include "engine/ui/Control.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Control::onEnable() { world().subsystem<UiSystem>(); }

} // namespace engine
