#pragma once
#include <cstdint>
#include <string>

#include "engine/core/HandleTable.h"

namespace engine {

class Object;
class Transform;
class World;
struct TypeInfo;
template <typename T>
class Schema;

// Base of everything attached to an object. The object owns its components; a
// component lives exactly as long as its object (or until it is destroyed itself).
class Component : public Handled {
public:
    ~Component() override = default;

    Object& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    // Name of the registered type, as scene files write it.
    const std::string& typeName() const;
    const TypeInfo& typeInfo() const { return *type_; }
    // Its type's TypeInfo::index, kept beside it for look-ups by type.
    std::uint32_t typeIndex() const { return typeIndex_; }

    // Conveniences that read the object.
    const std::string& name() const;
    const std::string& tag() const;

    template <typename T>
    T* getComponent() const;

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint32_t typeIndex_ = 0;
    bool destroyPending_ = false;
};

} // namespace engine
