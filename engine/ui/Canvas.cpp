/*
 * Requests the widget system from the world whenever a canvas is enabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/TypeOf.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ENGINE_COMPONENT(Canvas);

void Canvas::onEnable() { world().subsystem<UiSystem>(); }

} // namespace engine
