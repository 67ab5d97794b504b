#pragma once
#include <string>
#include <variant>

#include "engine/math/Math.h"

namespace engine {

class Object;

// The one optional argument of a message sent by name, of a delayed call or of a
// scene-bound event. Numbers convert between whole and real on delivery.
using MessageArg = std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Object*>;

// Whether a message that finds no receiver is an error (a line in the debug log).
enum class SendMode { RequireReceiver,
                      DontRequireReceiver };

} // namespace engine
