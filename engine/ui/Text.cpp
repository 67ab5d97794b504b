/*
 * Strips known markup from a label by walking the string from the front, dropping a tag where one
 * starts and copying one character otherwise.
 */
#include "engine/ui/Text.h"

#include <array>
#include <string_view>

#include "engine/core/TypeOf.h"

namespace engine {

ENGINE_COMPONENT(Text);

void Text::describe(Schema<Text>& s) {
    s.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("richText", &Text::richText);
}

namespace {

// A markup tag at the start of `s`, if it is one the labels understand.
std::size_t tagLength(std::string_view s) {
    static constexpr std::array<std::string_view, 8> kTags = {"b", "/b", "i", "/i", "color=", "/color", "size=", "/size"};
    if (s.empty() || s.front() != '<') return 0;
    std::size_t close = s.find('>');
    // Without a closing bracket the opening one is ordinary text, and displayText() keeps it.
    if (close == std::string_view::npos) return 0;
    std::string_view inner = s.substr(1, close - 1);
    for (std::string_view tag : kTags) {
        bool open = tag.back() == '=';
        // Tags ending in = need a value, whose content is not checked: color=red between the
        // brackets matches and returns 11, while color= alone does not and stays in the text.
        if (open ? inner.size() > tag.size() && inner.substr(0, tag.size()) == tag : inner == tag) return close + 1;
    }
    return 0;
}

} // namespace

std::string Text::displayText() const {
    if (!richText) return text;
    std::string out;
    std::string_view rest = text;
    while (!rest.empty()) {
        if (std::size_t n = tagLength(rest)) {
            rest.remove_prefix(n);
            continue;
        }
        out += rest.front();
        rest.remove_prefix(1);
    }
    return out;
}

} // namespace engine
