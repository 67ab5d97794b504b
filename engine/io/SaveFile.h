#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Schema.h"
#include "engine/core/TypeOf.h"
#include "engine/io/JsonFile.h"

namespace engine {

// A JSON file of named records (SaveData.json in the data folder). Records go through
// their schema, so a record type needs only its describe function.
//
// Loading never throws and never hands back half a record: a file that cannot be read
// or parsed, a missing key or a value of the wrong kind gives a warning line and no
// record, and the caller keeps its defaults. A file that does not parse (or is larger
// or deeper than any this writes) is moved aside under the first free name of
// SaveData.json.bad, .bad.2, ... so the next save starts afresh without destroying it or
// an earlier one. Saving keeps the file's other records byte for byte and replaces the
// file in one step (temporary file + rename); temporaries that a killed run left behind
// go at the next load or save.
class SaveFile {
public:
    // "SaveData.json" in the data folder (as it is at each call).
    SaveFile();
    explicit SaveFile(std::filesystem::path folder, std::string name = "SaveData");

    std::filesystem::path filePath() const;
    bool exists() const;

    template <typename R>
    std::optional<R> load(const std::string& key);
    template <typename R>
    bool save(const std::string& key, const R& record);

    // The same for plain JSON values.
    std::optional<Json> loadValue(const std::string& key);
    bool saveValue(const std::string& key, const Json& value);

    // Copies the file as it stands beside itself (under the name a file that does not
    // parse is kept as), before a caller that read only part of it writes over it; a file
    // kept aside that holds the same bytes already is the copy. Gives the copy's path, or
    // nothing (with an error line) when it cannot be made.
    std::optional<std::filesystem::path> keepCopyAside();

private:
    static constexpr JsonLimits kLimits{"save file", 4u << 20, false};
    static constexpr long kMaxKeptAside = 100000;

    enum class Contents { Missing,
                          Unreadable,
                          Unparsable,
                          Good };
    // `problem` is one line naming the file.
    Contents read(JsonFile& out, std::string& problem) const;
    bool keepAside(const std::string& problem);
    void removeStaleTemporaries() const;
    // The file's text with `key` set to `value` and every other record as it was.
    static std::string compose(const JsonFile& file, const std::string& key, const Json& value);
    // An empty text on success, else what was wrong.
    std::string readRecord(const SchemaBase& schema, void* record, const Json& value, const std::string& key);
    void warnBadRecord(const std::string& key, const std::string& problem) const;

    std::optional<std::filesystem::path> folder_;
    std::string name_;
};

template <typename R>
std::optional<R> SaveFile::load(const std::string& key) {
    std::optional<Json> value = loadValue(key);
    if (!value) return std::nullopt;
    R record{};
    std::string problem = readRecord(*typeInfoOf<R>().schema, &record, *value, key);
    if (!problem.empty()) {
        warnBadRecord(key, problem);
        return std::nullopt;
    }
    return record;
}

template <typename R>
bool SaveFile::save(const std::string& key, const R& record) {
    WriteContext ctx;
    return saveValue(key, typeInfoOf<R>().schema->writeFields(&record, ctx));
}

} // namespace engine
