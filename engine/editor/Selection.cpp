/*
 * Keeps a duplicate-free list of references to picked objects and answers membership by climbing
 * from an object through its parents.
 */
#include "engine/editor/Selection.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

void Selection::select(Object& object) {
    if (std::find(selected_.begin(), selected_.end(), &object) == selected_.end()) selected_.emplace_back(object);
}

bool Selection::selectNamed(std::string_view nameOrPath) {
    bool any = false;
    // A slash marks a path, which goes to find() and selects at most one active object; a plain
    // name can select several.
    if (nameOrPath.find('/') != std::string_view::npos) {
        if (Object* found = world().find(nameOrPath)) {
            select(*found);
            any = true;
        }
        return any;
    }
    // Inactive objects too: an editor picks what is in the scene, whether it runs or not.
    for (Object* object : world().objects()) {
        if (object && !object->isDestroyPending() && object->name() == nameOrPath) {
            select(*object);
            any = true;
        }
    }
    return any;
}

bool Selection::isSelected(const Object& object) const {
    for (const Object* o = &object; o; o = o->parent())
        for (const Ref<Object>& s : selected_)
            if (s.get() == o) return true;
    return false;
}

// Tests the references, not the list's size, so entries that no longer refer to an object do not
// count.
bool Selection::empty() const {
    return std::none_of(selected_.begin(), selected_.end(), [](const Ref<Object>& s) { return bool(s); });
}

} // namespace engine
