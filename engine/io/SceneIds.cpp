#include "engine/io/SceneIds.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
std::uint64_t keyOf(const Object& object) {
    Handle h = object.handle();
    return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}
} // namespace

void SceneIds::set(const Object& object, std::string id) { ids_[keyOf(object)] = std::move(id); }

const std::string* SceneIds::idOf(const Object& object) const {
    auto it = ids_.find(keyOf(object));
    return it == ids_.end() ? nullptr : &it->second;
}

void SceneIds::componentDestroyed(Component& component) {
    // Each destroyed object passes its Transform through here once: forget its id then.
    if (dynamic_cast<Transform*>(&component)) ids_.erase(keyOf(component.object()));
}

} // namespace engine
