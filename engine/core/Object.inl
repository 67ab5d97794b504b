#pragma once
// Template members of Object (included at the end of Object.h).
#include "engine/core/TypeOf.h"

namespace engine {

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
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroyPending_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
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
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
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
