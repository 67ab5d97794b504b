#include "engine/io/SaveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/io/DataFolder.h"
#include "engine/io/JsonText.h"
#include "engine/io/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Writes the whole text to `path` and flushes it to the disk.
bool writeDurably(const fs::path& path, const std::string& text, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

SaveFile::SaveFile() : name_("SaveData") {}

SaveFile::SaveFile(fs::path folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}

fs::path SaveFile::filePath() const { return (folder_ ? *folder_ : DataFolder::path()) / (name_ + ".json"); }

bool SaveFile::exists() const {
    std::error_code ec;
    return fs::is_regular_file(filePath(), ec);
}

SaveFile::Contents SaveFile::read(Json& out, std::string& problem) const {
    fs::path path = filePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) return Contents::Missing;
    if (!fs::is_regular_file(path, ec)) {
        problem = "not a file";
        return Contents::Unreadable;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = std::strerror(errno);
        return Contents::Unreadable;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        problem = "read error";
        return Contents::Unreadable;
    }
    std::string text = buffer.str();
    try {
        out = Json::parse(text);
    } catch (const Json::parse_error& e) {
        problem = jsonErrorPosition(text, e.byte) + ": " + jsonErrorReason(e.what());
        return Contents::Unparsable;
    }
    if (!out.is_object()) {
        problem = "expected an object of records, got " + codec::kindOf(out);
        return Contents::Unparsable;
    }
    return Contents::Good;
}

bool SaveFile::keepAside(const std::string& problem) {
    fs::path path = filePath();
    fs::path aside = path;
    aside += ".bad";
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) {
        aside = path;
        aside += ".bad." + std::to_string(n);
    }
    fs::rename(path, aside, ec);
    if (ec) {
        Log::error("Save file " + path.string() + " is unreadable (" + problem + ") and cannot be moved aside: " +
                   ec.message());
        return false;
    }
    Log::warning("Save file " + path.string() + " is unreadable (" + problem + "); kept as " + aside.string() +
                 ", defaults used");
    return true;
}

std::optional<fs::path> SaveFile::keepCopyAside() {
    const fs::path path = filePath();
    // The first free name; a copy never replaces a file kept aside before.
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = path;
        aside += n == 1 ? std::string(".bad") : ".bad." + std::to_string(n);
        std::error_code ec;
        if (fs::exists(aside, ec) || fs::is_symlink(aside, ec)) continue;
        fs::copy_file(path, aside, fs::copy_options::none, ec);
        if (!ec) return aside;
        if (ec == std::errc::file_exists) continue;
        Log::error("Save file " + path.string() + " cannot be copied aside: " + ec.message());
        return std::nullopt;
    }
    Log::error("Save file " + path.string() + " cannot be copied aside: no free name is left");
    return std::nullopt;
}

std::optional<Json> SaveFile::loadValue(const std::string& key) {
    Json contents;
    std::string problem;
    switch (read(contents, problem)) {
    case Contents::Missing: return std::nullopt;
    case Contents::Unreadable:
        Log::warning("Save file " + filePath().string() + " cannot be read (" + problem + "); defaults used");
        return std::nullopt;
    case Contents::Unparsable: keepAside(problem); return std::nullopt;
    case Contents::Good: break;
    }
    auto it = contents.find(key);
    if (it == contents.end()) {
        Log::warning("Save file " + filePath().string() + " has no record \"" + key + "\"; defaults used");
        return std::nullopt;
    }
    return *it;
}

std::string SaveFile::readRecord(const SchemaBase& schema, void* record, const Json& value, const std::string& key) {
    if (!value.is_object()) return "expected an object of fields, got " + codec::kindOf(value);
    // Fields this build does not know (a newer or older version's) are left out, not fatal.
    std::vector<std::string> unknown;
    for (auto it = value.begin(); it != value.end(); ++it)
        if (!schema.findField(it.key())) unknown.push_back(it.key());
    std::vector<std::string_view> skip(unknown.begin(), unknown.end());
    ReadContext ctx;
    try {
        schema.readFields(record, value, ctx, skip);
    } catch (const FieldError& e) {
        return std::string("field ") + e.what();
    } catch (const std::exception& e) {
        return std::string("unreadable value: ") + e.what();
    }
    for (const auto& name : unknown)
        Log::warning("Save file " + filePath().string() + ": record \"" + key + "\" has an unknown field \"" + name +
                     "\"; ignored");
    return {};
}

void SaveFile::warnBadRecord(const std::string& key, const std::string& problem) const {
    Log::warning("Save file " + filePath().string() + ": record \"" + key + "\" is unusable (" + problem +
                 "); defaults used");
}

bool SaveFile::saveValue(const std::string& key, const Json& value) {
    fs::path path = filePath();
    Json contents = Json::object();
    std::string problem;
    switch (read(contents, problem)) {
    case Contents::Missing: contents = Json::object(); break;
    case Contents::Unreadable:
        // Writing over it would lose the records it may hold.
        Log::error("Save file " + path.string() + " cannot be read (" + problem + "); not saved");
        return false;
    case Contents::Unparsable:
        if (!keepAside(problem)) return false;
        contents = Json::object();
        break;
    case Contents::Good: break;
    }
    contents[key] = value;

    std::string error;
    std::error_code ec;
    if (folder_) {
        fs::create_directories(*folder_, ec);
        if (!fs::is_directory(*folder_, ec)) {
            Log::error("Save file " + path.string() + " not saved: cannot make its folder");
            return false;
        }
    } else if (!DataFolder::ensure(&error)) {
        Log::error("Save file " + path.string() + " not saved: " + error);
        return false;
    }
    fs::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid());
    std::string text = contents.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (!writeDurably(temporary, text, error)) {
        fs::remove(temporary, ec);
        Log::error("Save file " + path.string() + " not saved: " + error);
        return false;
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        Log::error("Save file " + path.string() + " not saved: " + ec.message());
        return false;
    }
    return true;
}

} // namespace engine
