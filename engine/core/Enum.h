#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Names and values of an enumeration declared with ENGINE_ENUM, parsed once from the
// declaration text so the names are written only once.
class EnumInfo {
public:
    explicit EnumInfo(std::string_view declaration);
    std::optional<int> valueOf(std::string_view name) const;
    const std::string* nameOf(int value) const;
    const std::vector<std::pair<std::string, int>>& entries() const { return entries_; }
    std::string namesList() const; // "A, B, C" for error messages

private:
    std::vector<std::pair<std::string, int>> entries_;
};

template <typename E>
concept EngineEnum = requires { engineEnumInfo(static_cast<E*>(nullptr)); };

template <EngineEnum E>
const EnumInfo& enumInfo() {
    return engineEnumInfo(static_cast<E*>(nullptr));
}

template <EngineEnum E>
std::string enumName(E value) {
    const std::string* name = enumInfo<E>().nameOf(static_cast<int>(value));
    return name ? *name : std::to_string(static_cast<int>(value));
}

} // namespace engine

// Declares `enum class Name : int { ... }` whose values serialise by name.
// Values may be given explicitly (A = 3); otherwise they count on from the last.
#define ENGINE_ENUM(Name, ...)                               \
    enum class Name : int { __VA_ARGS__ };                   \
    inline const ::engine::EnumInfo& engineEnumInfo(Name*) { \
        static const ::engine::EnumInfo info(#__VA_ARGS__);  \
        return info;                                         \
    }
