/*
 * Finds the tagged object anew for each send and passes it, null included, to the direct form, so
 * a missing world and a missing object end in the same branch.
 */
#include "game/Stravane/Example/script/LevelMessage.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/core/ProcessReset.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace Stravane::LevelMessage {

namespace {
bool warned = false;
ENGINE_PROCESS_RESET([] { warned = false; });
} // namespace

void to(engine::Object* target, std::string_view message) {
    if (!target) {
        // One flag serves every message, so later ones are dropped silently whatever their text.
        if (!warned) engine::Log::warning("No \"GameController\" object to receive \"" + std::string(message) + "\"");
        warned = true;
        return;
    }
    target->sendMessage(message, engine::SendMode::DontRequireReceiver);
}

void toGameController(std::string_view message) {
    engine::World* world = engine::World::currentOrNull();
    to(world ? world->findWithTag("GameController") : nullptr, message);
}

} // namespace Stravane::LevelMessage
