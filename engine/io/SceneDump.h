#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Object;
class World;

// The runner's dump line: time, frame, active scene and every live object tree with its
// pose and every declared field's current value (references as the target's name).
class SceneDump {
public:
    static nlohmann::ordered_json snapshot(World& world);
    static nlohmann::ordered_json object(World& world, const Object& object);
    // snapshot() as one line of JSON, without the line break.
    static std::string line(World& world);
};

} // namespace engine
