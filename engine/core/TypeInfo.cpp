/*
 * Keeps pointers to type descriptions in two tables, one searched by scene name and one by C++
 * type, filled through add as types register.
 */
#include "engine/core/TypeInfo.h"

#include <map>
#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
struct Registry {
    std::map<std::string, const TypeInfo*, std::less<>> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
};
Registry& registry() {
    // Built on the first call, so registrations run by static initializers in other source files
    // find it ready in whatever order they come.
    static Registry r;
    return r;
}
} // namespace

void TypeRegistry::add(const TypeInfo& info) {
    Registry& r = registry();
    // Only the address is kept, so info must stay alive; a repeated name replaces the earlier
    // entry.
    r.byName[info.name] = &info;
    if (info.cppType) r.byType[std::type_index(*info.cppType)] = &info;
}

std::uint32_t TypeRegistry::newIndex() {
    static std::uint32_t last = 0;
    return ++last;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    Registry& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(const std::type_info& type) {
    Registry& r = registry();
    auto it = r.byType.find(std::type_index(type));
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : registry().byName) out.push_back(info);
    return out;
}

} // namespace engine
