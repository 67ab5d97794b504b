/*
 * Registers the panel-opening component so scene files can name it.
 */
#include "tests/game/Example/FrontEndScene.h"

#include "engine/core/TypeOf.h"

ENGINE_COMPONENT(frontend::OpenPanel);
