/*
 * Turns a written key name into a KeyCode, trying the exact name first and the looser forms after
 * it.
 */
#include "engine/input/KeyCode.h"

#include <cctype>
#include <string>

namespace engine {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower() is undefined for negative values other than EOF, and a
    // plain char can be negative.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::optional<KeyCode> parseKeyCode(std::string_view name) {
    const EnumInfo& info = enumInfo<KeyCode>();
    if (auto exact = info.valueOf(name)) return static_cast<KeyCode>(*exact);
    // Relies on the digit enumerators being consecutive: "7" gives Digit0 + 7, which is Digit7.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (name[0] - '0'));
    if (equalsIgnoringCase(name, "Enter")) return KeyCode::Return;
    if (equalsIgnoringCase(name, "Esc")) return KeyCode::Escape;
    for (const auto& [entry, value] : info.entries())
        if (equalsIgnoringCase(entry, name)) return static_cast<KeyCode>(value);
    return std::nullopt;
}

} // namespace engine
