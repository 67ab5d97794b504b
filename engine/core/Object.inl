#pragma once
// Template members of Object (included at the end of Object.h).
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/TypeOf.h"

namespace engine {

namespace detail {
// Whether a component is a T (the type itself or one derived from it), as dynamic_cast
// answers, but asked once per pair of types: the answer is kept in a table by the
// component's type number (0 not asked yet, 1 yes, 2 no). A component's TypeInfo is that
// of its own most derived type, so the answer holds for every component of that type.
template <typename T>
T* componentAs(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (std::is_base_of_v<Component, T>) {
        static std::vector<std::uint8_t> known;
        const std::size_t index = c->typeIndex();
        if (index >= known.size()) known.resize(std::max<std::size_t>(index + 1, 2 * known.size()), 0);
        std::uint8_t& answer = known[index];
        if (answer == 0) answer = dynamic_cast<T*>(c) ? 1 : 2;
        return answer == 1 ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c); // an interface beside Component: no table
    }
}
} // namespace detail

template <typename T>
T& Object::addComponent() {
    static_assert(std::is_base_of_v<Component, T>, "addComponent<T> needs a component type");
    auto component = std::make_unique<T>();
    T& ref = *component;
    attach(std::move(component), typeInfoOf<T>());
    return ref;
}

template <typename T>
T* Object::getComponent() const {
    for (const auto& c : components_)
        if (!c->destroyPending_)
            if (T* t = detail::componentAs<T>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyPending_)
            if (T* t = detail::componentAs<T>(c.get())) out.push_back(t);
    return out;
}

template <typename T>
T* Object::getComponentInParent(bool includeInactive) const {
    for (const Object* o = this; o; o = o->parent_) {
        if (!includeInactive && !o->activeInHierarchy_ && !o->template_) continue;
        if (auto* t = o->getComponent<T>()) return t;
    }
    return nullptr;
}

template <typename T>
T* Object::getComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_ || template_)
        if (auto* t = getComponent<T>()) return t;
    for (Object* c : children_)
        if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
void Object::collectInChildren(std::vector<T*>& out, bool includeInactive, bool) const {
    if (!includeInactive && !activeInHierarchy_ && !template_) return;
    for (const auto& c : components_)
        if (!c->destroyPending_)
            if (T* t = detail::componentAs<T>(c.get())) out.push_back(t);
    for (Object* c : children_) c->collectInChildren(out, includeInactive, false);
}

template <typename T>
void Object::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    collectInChildren(out, includeInactive, true);
}

template <typename T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out;
}

template <typename T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

} // namespace engine
