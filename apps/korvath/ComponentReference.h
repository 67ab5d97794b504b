#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
struct TypeInfo;
}

namespace korvath {

// The reference of what scene files can write, made from the registered types' schemas so
// it cannot drift from the code: the component types, one type's fields (kind, default,
// enumeration names, whether it is a reference) and by-name methods, and the whole of it
// as docs/components.md.
class ComponentReference {
public:
    // Component types a scene file can name (every type with a schema that can be made,
    // Transform aside: each object has one), by name.
    static std::vector<const engine::TypeInfo*> components();
    // Assets and records, by name.
    static std::vector<const engine::TypeInfo*> assets();
    static std::vector<const engine::TypeInfo*> records();

    static void list(std::ostream& out);
    // Plain text, for a terminal. False when no registered type has this name; `error` then
    // says so and names the closest.
    static bool describe(std::string_view typeName, std::ostream& out, std::string& error);
    // The page docs/components.md.
    static void markdown(std::ostream& out);
};

} // namespace korvath
