/*
 * Stores named records as members of one JSON object on disk and replaces the file whole at each
 * save. loadValue and saveValue both clear stale temporaries and then call read, whose result
 * decides whether to use the document, go on without one, give up, or move a broken file aside. A
 * save carries the other members over as raw text, writes a temporary file and renames it over the
 * old one, so a failed write leaves the old save in place. readRecord fills a record from a loaded
 * value through its schema, and keepCopyAside preserves the file without moving it.
 */
#include "engine/io/SaveFile.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/io/DataFolder.h"
#include "engine/io/JsonFile.h"
#include "engine/log/Log.h"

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
        // A write may take only part of the text, so the loop goes on from where it stopped.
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
    // Flushed before the caller renames the file into place; otherwise a power loss could leave
    // the final name on a file whose bytes never arrived.
    if (::fsync(fd) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Closing can report a late write error, so its result counts too.
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// The file's `size` bytes, or nothing when it cannot be read or holds another number of them.
std::optional<std::string> readExactly(const fs::path& path, std::uintmax_t size) {
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A short read means the file shrank since its size was taken, and a further byte means it
    // grew; either way it is not the file the caller measured.
    if (!in.read(text.data(), static_cast<std::streamsize>(text.size())) || in.peek() != std::ifstream::traits_type::eof())
        return std::nullopt;
    return text;
}

// The rename is durable only once the folder's entry is on the disk too.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

SaveFile::SaveFile() : name_("SaveData") {}

SaveFile::SaveFile(fs::path folder, std::string name) : folder_(std::move(folder)), name_(std::move(name)) {}

// Worked out on each call, so an instance without a folder of its own follows a later
// DataFolder::setPath.
fs::path SaveFile::filePath() const { return (folder_ ? *folder_ : DataFolder::path()) / (name_ + ".json"); }

bool SaveFile::exists() const {
    std::error_code ec;
    return fs::is_regular_file(filePath(), ec);
}

// `problem` is set for Unreadable and Unparsable only. Loading and saving leave an unreadable file
// where it is, but move an unparsable one aside.
SaveFile::Contents SaveFile::read(JsonFile& out, std::string& problem) const {
    fs::path path = filePath();
    std::error_code ec;
    if (!fs::exists(path, ec)) return Contents::Missing;
    // Checked before opening, so a folder or a pipe under this name is turned away without a read.
    if (!fs::is_regular_file(path, ec)) {
        problem = path.string() + ": not a file";
        return Contents::Unreadable;
    }
    out = JsonFile::read(path, kLimits);
    switch (out.status) {
    case JsonFile::Status::Good: break;
    // The file can vanish between the check above and the open.
    case JsonFile::Status::Missing: return Contents::Missing;
    case JsonFile::Status::Unreadable: problem = out.error; return Contents::Unreadable;
    // Larger than any file this writes: not ours to read, but kept like a broken one.
    case JsonFile::Status::TooLarge:
    case JsonFile::Status::Unparsable: problem = out.error; return Contents::Unparsable;
    }
    // Valid JSON of another kind, such as an array, has no members to hold records, so it is
    // handled like a broken file.
    if (!out.root.is_object()) {
        problem = JsonFile::message(path.string(), out.lineOf(out.root), 0,
                                    "expected an object of records, got " + codec::kindOf(out.root));
        return Contents::Unparsable;
    }
    return Contents::Good;
}

bool SaveFile::keepAside(const std::string& problem) {
    fs::path path = filePath();
    // The first free name, taken without replacing a file that appears meanwhile: every
    // file kept aside before stays as it was.
    for (long n = 1; n <= kMaxKeptAside; ++n) {
        fs::path aside = path;
        // The names run .bad, .bad.2, .bad.3 and so on, up to kMaxKeptAside.
        aside += n == 1 ? std::string(".bad") : ".bad." + std::to_string(n);
        std::error_code ec;
        // The first test follows links, so a link to nothing would look like a free name; the
        // second catches it.
        if (fs::exists(aside, ec) || fs::is_symlink(aside, ec)) continue;
        int result = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL) {
            // A file system without the no-replace rename: the check above has to do.
            result = ::rename(path.c_str(), aside.c_str());
        }
        if (result == 0) {
            Log::warning("Save file " + problem + "; kept as " + aside.string() + ", defaults used");
            return true;
        }
        int error = errno;
        if (error == EEXIST) continue;
        Log::error("Save file " + problem + "; it cannot be moved aside: " + std::strerror(error));
        return false;
    }
    Log::error("Save file " + problem + "; it cannot be moved aside: " + std::to_string(kMaxKeptAside) +
               " files are kept aside already");
    return false;
}

void SaveFile::removeStaleTemporaries() const {
    fs::path folder = filePath().parent_path();
    std::string prefix = name_ + ".json.tmp-";
    std::error_code ec;
    // Stepped with an error code: a folder changing under the walk must not throw.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        std::string file = entry.filename().string();
        if (!file.starts_with(prefix)) continue;
        std::string digits = file.substr(prefix.size());
        // At most nine digits, so the conversion cannot overflow and the value fits a pid:
        // SaveData.json.tmp-4711 gives 4711, while a suffix such as 12a is left alone.
        if (digits.empty() || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        // A save in progress in another live process keeps its file; ours are never left
        // between calls.
        auto pid = static_cast<pid_t>(std::stol(digits));
        bool mine = pid == ::getpid();
        // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it
        // exists but may not be signalled. A file with our own number was left by an earlier
        // process that had the same pid, so it goes without this test.
        if (!mine && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
        std::error_code removeError;
        fs::remove(entry, removeError);
    }
}

std::optional<fs::path> SaveFile::keepCopyAside() {
    const fs::path path = filePath();
    std::error_code sizeError;
    const std::uintmax_t size = fs::file_size(path, sizeError);
    std::optional<std::string> bytes;
    // The first free name; a copy never replaces a file kept aside before. A file kept
    // aside that already holds these very bytes serves instead: every start that reads
    // the same file in part would otherwise add one more copy of it.
    const bool comparable = !sizeError && size <= kLimits.maxBytes;
    for (long n = 1; n <= kMaxKeptAside; ++n) {
        fs::path aside = path;
        aside += n == 1 ? std::string(".bad") : ".bad." + std::to_string(n);
        std::error_code ec;
        if (fs::is_symlink(aside, ec)) continue;
        if (fs::exists(aside, ec)) {
            // Only a regular file of the same size is worth reading. When the size is unknown or
            // above the limit, nothing is compared and the copy goes to the first free name.
            if (!comparable || !fs::is_regular_file(aside, ec) || fs::file_size(aside, ec) != size || ec) continue;
            // Read at the first candidate of equal size and kept for the later ones.
            if (!bytes) bytes = readExactly(path, size);
            if (bytes && readExactly(aside, size) == bytes) return aside;
            continue;
        }
        // Without options an existing target is an error and is not overwritten, so a name taken
        // meanwhile leads on to the next number.
        fs::copy_file(path, aside, fs::copy_options::none, ec);
        if (!ec) return aside;
        if (ec == std::errc::file_exists) continue;
        Log::error("Save file " + path.string() + " cannot be copied aside: " + ec.message());
        return std::nullopt;
    }
    Log::error("Save file " + path.string() + " cannot be copied aside: no free name is left");
    return std::nullopt;
}

// An empty result stands for every case without a usable record; all of them are logged except a
// missing file.
std::optional<Json> SaveFile::loadValue(const std::string& key) {
    removeStaleTemporaries();
    JsonFile file;
    std::string problem;
    switch (read(file, problem)) {
    case Contents::Missing: return std::nullopt;
    case Contents::Unreadable:
        Log::warning("Save file " + problem + "; defaults used");
        return std::nullopt;
    // The result is not needed, as defaults are used either way. Once the file is moved, the next
    // save starts a new one.
    case Contents::Unparsable: keepAside(problem); return std::nullopt;
    case Contents::Good: break;
    }
    auto it = file.root.find(key);
    if (it == file.root.end()) {
        Log::warning("Save file " + filePath().string() + " has no record \"" + key + "\"; defaults used");
        return std::nullopt;
    }
    return *it;
}

// Returns an empty text on success, else the reason, which it leaves to the caller to report.
std::string SaveFile::readRecord(const SchemaBase& schema, void* record, const Json& value, const std::string& key) {
    if (!value.is_object()) return "expected an object of fields, got " + codec::kindOf(value);
    // Fields this build does not know (a newer or older version's) are left out, not fatal.
    std::vector<std::string> unknown;
    for (auto it = value.begin(); it != value.end(); ++it)
        if (!schema.findField(it.key())) unknown.push_back(it.key());
    // These are views into `unknown`, which must not change until the fields are read. Its
    // warnings wait until then, so a refused record yields only the returned reason.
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
    removeStaleTemporaries();
    JsonFile file;
    std::string problem;
    switch (read(file, problem)) {
    case Contents::Missing: break;
    case Contents::Unreadable:
        // Writing over it would lose the records it may hold.
        Log::error("Save file " + problem + "; not saved");
        return false;
    case Contents::Unparsable:
        if (!keepAside(problem)) return false;
        // With the broken file out of the way, an empty document makes `compose` write this record
        // alone, as it does when the file is missing.
        file = JsonFile{};
        break;
    case Contents::Good: break;
    }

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
    // The temporary lies beside the target because a rename replaces atomically only within one
    // file system. The pid keeps two processes from writing the same one and lets
    // removeStaleTemporaries tell whether its writer still lives.
    temporary += ".tmp-" + std::to_string(::getpid());
    if (!writeDurably(temporary, compose(file, key, value), error)) {
        fs::remove(temporary, ec);
        Log::error("Save file " + path.string() + " not saved: " + error);
        return false;
    }
    // Readers see either the old file or the complete new one. On failure the old save is
    // untouched and only the temporary goes.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        fs::remove(temporary, ec);
        Log::error("Save file " + path.string() + " not saved: " + error);
        return false;
    }
    syncFolder(path.parent_path());
    return true;
}

// Member keys in `file` are unique, so the record is replaced at most once and keeps its position,
// while a new key goes last. With members a, b, c, saving b changes the second value and leaves
// the order as it was.
std::string SaveFile::compose(const JsonFile& file, const std::string& key, const Json& value) {
    // Our record indented under its key, as a whole-file dump would place it.
    std::string ours = value.dump(2, ' ', false, Json::error_handler_t::replace);
    // Line breaks inside texts are escaped by the dump, so each newline here is layout. For {"x":
    // 1} the field's line goes from 2 leading spaces to 4, and the closing brace from 0 to 2.
    for (std::size_t at = ours.find('\n'); at != std::string::npos; at = ours.find('\n', at + 1))
        ours.insert(at + 1, "  ");
    auto member = [](const std::string& name, std::string_view text) {
        std::string out = "  ";
        out += Json(name).dump(-1, ' ', false, Json::error_handler_t::replace);
        out += ": ";
        out += text;
        return out;
    };
    std::vector<std::string> lines;
    bool placed = false;
    for (const JsonFile::Member& m : file.members) {
        if (m.key == key) {
            lines.push_back(member(key, ours));
            placed = true;
        } else {
            // Records of others go back byte for byte.
            lines.push_back(member(m.key, std::string_view(file.text).substr(m.begin, m.end - m.begin)));
        }
    }
    if (!placed) lines.push_back(member(key, ours));
    std::string text = "{\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // JSON allows no comma after the last member.
        text += i + 1 < lines.size() ? ",\n" : "\n";
    }
    text += "}\n";
    return text;
}

} // namespace engine
