/*
 * Turns the text of an enumeration's declaration into name and value pairs, then searches them in
 * declaration order. Lookups are linear, and a miss gives an empty result that the caller must
 * handle.
 */
#include "engine/core/Enum.h"

#include <cctype>
#include <charconv>

namespace engine {

namespace {
// The casts matter because isspace is undefined for negative char values.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
} // namespace

// Counts as the compiler does: "A, B = 5, C" gives A 0, B 5 and C 6.
EnumInfo::EnumInfo(std::string_view declaration) {
    int next = 0;
    while (!declaration.empty()) {
        auto comma = declaration.find(',');
        std::string_view item = trim(declaration.substr(0, comma));
        declaration = comma == std::string_view::npos ? std::string_view{} : declaration.substr(comma + 1);
        // A trailing comma leaves an empty item, which takes no value.
        if (item.empty()) continue;
        auto eq = item.find('=');
        std::string_view name = trim(item.substr(0, eq));
        if (eq != std::string_view::npos) {
            std::string_view number = trim(item.substr(eq + 1));
            int value = 0;
            std::from_chars(number.data(), number.data() + number.size(), value);
            next = value;
        }
        // Counting on after the stored value lets the next unnumbered name follow it.
        entries_.emplace_back(std::string(name), next++);
    }
}

std::optional<int> EnumInfo::valueOf(std::string_view name) const {
    for (const auto& [n, v] : entries_)
        if (n == name) return v;
    return std::nullopt;
}

const std::string* EnumInfo::nameOf(int value) const {
    // When two names share a value, the one declared first is returned.
    for (const auto& entry : entries_)
        if (entry.second == value) return &entry.first;
    return nullptr;
}

std::string EnumInfo::namesList() const {
    std::string out;
    for (const auto& entry : entries_) {
        if (!out.empty()) out += ", ";
        out += entry.first;
    }
    return out;
}

} // namespace engine
