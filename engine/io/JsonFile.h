#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Schema.h"

namespace engine {

// What a kind of file may be: how big, whether it may hold comments, and its name in
// messages ("scene file").
struct JsonLimits {
    const char* kind = "file";
    std::size_t maxBytes = 4u << 20;
    bool comments = false;
};

// The one way the engine reads a JSON file from outside (scenes, the scene list, the save
// file, scripted input). It reads at most the kind's size limit (so a device that never ends
// is refused too), refuses nesting deeper than kMaxDepth, never throws, and words every fault
// as one line "label:line:column: what". It also remembers where each object and array of the
// document starts, for messages about entries, and where each member of the top-level object
// lies in the text, so a file can be rewritten without touching the members it does not own.
class JsonFile {
public:
    static constexpr int kMaxDepth = 512;

    enum class Status { Good,
                        Missing,
                        Unreadable,
                        TooLarge,
                        Unparsable };

    // A member of the top-level object: its key and the bytes of its value in `text`.
    struct Member {
        std::string key;
        std::size_t begin = 0;
        std::size_t end = 0;
    };

    Status status = Status::Unparsable;
    Json root;
    std::string error; // one line naming the file, empty when good
    std::string text;
    std::vector<Member> members; // in file order; a key given twice keeps its last place

    bool ok() const { return status == Status::Good; }
    // The line (from 1) where `value`, an object or array of `root`, starts; 0 if unknown.
    std::size_t lineOf(const Json& value) const;

    static JsonFile read(const std::filesystem::path& path, const JsonLimits& limits);
    static JsonFile read(const std::filesystem::path& path, const std::string& label, const JsonLimits& limits);
    static JsonFile parse(std::string text, const std::string& label, const JsonLimits& limits);
    // The text of the first member `key` of the file's top-level object, read only as far
    // as that member (a scene's name without its objects). Nothing, and no message, when
    // the file is missing, unreadable or no object, or faults or ends before such a text.
    static std::optional<std::string> readTopLevelText(const std::filesystem::path& path, std::string_view key,
                                                       const JsonLimits& limits);

    // "label:line:column: what", leaving out a place that is 0. Control characters are
    // escaped so the message stays on one line.
    static std::string message(const std::string& label, std::size_t line, std::size_t column, const std::string& what);
    // A text from a file as it appears in messages: in quotes, escaped.
    static std::string quoted(std::string_view text);

private:
    friend class JsonDomBuilder;
    std::unordered_map<const void*, std::size_t> lines_;
};

} // namespace engine
