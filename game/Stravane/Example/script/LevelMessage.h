#pragma once
#include <string_view>

namespace engine {
class Object;
}

namespace Stravane::LevelMessage {

// Sends `message` (no argument, no receiver required) to the object tagged "GameController"
// at this moment. Without one, nothing is sent and a warning is written once per process.
void toGameController(std::string_view message);
// The same to a given object; a missing one is skipped with the same single warning.
void to(engine::Object* target, std::string_view message);

} // namespace Stravane::LevelMessage
