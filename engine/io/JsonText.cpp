/*
 * Turns the JSON parser's byte offset and message text into short wording for one-line error
 * reports.
 */
#include "engine/io/JsonText.h"

#include <algorithm>

namespace engine {

std::string jsonErrorPosition(std::string_view text, std::size_t byte) {
    std::size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::string_view before = text.substr(0, at);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t newline = before.rfind('\n');
    std::size_t column = newline == std::string_view::npos ? at + 1 : at - newline;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string jsonErrorReason(const std::string& what) {
    auto at = what.find("parse error");
    if (at != std::string::npos) {
        auto colon = what.find(": ", at);
        if (colon != std::string::npos) return what.substr(colon + 2);
    }
    return what;
}

} // namespace engine
