#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Object;

// The objects selected in the development editor. An object counts as selected when it or
// one of the objects above it is, as picking a parent in an editor's hierarchy shows its
// children's aids too.
class Selection final : public Subsystem {
public:
    explicit Selection(World& world) : Subsystem(world) {}

    void select(Object& object);
    // Selects every live object with this name (or path); false when there is none.
    bool selectNamed(std::string_view nameOrPath);
    void clear() { selected_.clear(); }

    bool isSelected(const Object& object) const;
    bool empty() const;

private:
    std::vector<Ref<Object>> selected_;
};

} // namespace engine
