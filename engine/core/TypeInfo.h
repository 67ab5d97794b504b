#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Asset;
class Component;
class SchemaBase;

enum class TypeKind { Component,
                      Asset,
                      Record };

// What the engine knows of a registered type: its scene name, how to make one, and
// its schema (fields and by-name methods).
struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    TypeKind kind = TypeKind::Record;
    std::function<Component*()> createComponent; // components that can be made by name
    std::function<Asset*()> createAsset;         // assets that can be made by name
    const SchemaBase* schema = nullptr;
    bool isBehaviour = false;
    // The declared fields of a freshly made one, written as a scene file would (for tools);
    // empty for types that cannot be made.
    std::function<nlohmann::json()> defaults;
    unsigned frameHooks = 0; // the FrameHook bits a behaviour type overrides
    std::uint32_t index = 0; // a number of its own, from 1 up, for tables by type
};

// Type names as scene files write them: "SphereCollider", "Weapon", "shmup::Bullet".
class TypeRegistry {
public:
    static void add(const TypeInfo& info);
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(const std::type_info& type);
    static std::vector<const TypeInfo*> all();
    // The next TypeInfo::index.
    static std::uint32_t newIndex();
};

} // namespace engine
