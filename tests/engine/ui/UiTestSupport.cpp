/*
 * Applies the engine's component macro to the two UI test components.
 */
#include "tests/engine/ui/UiTestSupport.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(uitest::PointerProbe);
ENGINE_COMPONENT(uitest::Journal);
