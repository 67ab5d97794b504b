#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Subsystem.h"

namespace engine {

class Object;

// The ids that scene files gave their objects, so dumps and tools can name objects the
// way the content does. Copies made at run time have none.
class SceneIds final : public Subsystem {
public:
    explicit SceneIds(World& world) : Subsystem(world) {}

    void set(const Object& object, std::string id);
    // Empty when the object came from no file (or had no id there).
    const std::string* idOf(const Object& object) const;

    void componentDestroyed(Component& component) override;

private:
    std::unordered_map<std::uint64_t, std::string> ids_;
};

} // namespace engine
