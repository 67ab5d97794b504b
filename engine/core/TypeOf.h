#pragma once
// typeInfoOf<T>(): the engine's description of a C++ type, built on first use from the
// type's static describe function; and the macros that register types by name.
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Schema.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Behaviour;

template <typename T>
concept HasDescribe = requires(Schema<T>& s) { T::describe(s); };

namespace detail {
std::string readableTypeName(const std::type_info& type);
}

template <typename T>
const TypeInfo& typeInfoOf() {
    static TypeInfo built;
    static Schema<T> schema;
    static bool ready = false;
    if (ready) return built;
    // Marked ready before describe runs, so a describe that reaches its own type is safe.
    ready = true;
    built.name = detail::readableTypeName(typeid(T));
    built.cppType = &typeid(T);
    built.index = TypeRegistry::newIndex();
    built.schema = &schema;
    if constexpr (std::is_base_of_v<Component, T>) {
        built.kind = TypeKind::Component;
        built.isBehaviour = std::is_base_of_v<Behaviour, T>;
        built.frameHooks = frameHooksOf<T>();
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            built.createComponent = [] { return static_cast<Component*>(new T()); };
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        built.kind = TypeKind::Asset;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            built.createAsset = [] { return static_cast<Asset*>(new T()); };
    }
    if constexpr (HasDescribe<T>) T::describe(schema);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        built.defaults = [] {
            WriteContext ctx;
            if constexpr (std::is_base_of_v<Handled, T>) {
                auto made = std::make_unique<T>(); // not copyable: made on the heap
                return schema.writeFields(made.get(), ctx);
            } else {
                T made{};
                return schema.writeFields(&made, ctx);
            }
        };
    }
    return built;
}

// Gives a type its scene name and makes it findable by that name.
template <typename T>
bool registerType(const char* name) {
    auto& info = const_cast<TypeInfo&>(typeInfoOf<T>());
    info.name = name;
    TypeRegistry::add(info);
    return true;
}

} // namespace engine

#ifndef ENGINE_DETAIL_CONCAT
#define ENGINE_DETAIL_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_CONCAT(a, b) ENGINE_DETAIL_CONCAT2(a, b)
#endif

// Registers a component, asset or record type under its name as written here, e.g.
// ENGINE_COMPONENT(Weapon) or ENGINE_COMPONENT(shmup::Bullet). Use once, in the type's .cpp.
#define ENGINE_COMPONENT(Type)                                                             \
    static const bool ENGINE_DETAIL_CONCAT(engineRegistered_, __LINE__) [[maybe_unused]] = \
        ::engine::registerType<Type>(#Type)
#define ENGINE_ASSET(Type) ENGINE_COMPONENT(Type)
#define ENGINE_RECORD(Type) ENGINE_COMPONENT(Type)
