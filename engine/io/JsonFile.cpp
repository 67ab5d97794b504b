/*
 * Turns a file or text into a JSON document by running nlohmann's event parser and collecting the
 * events itself, so places in the text are known while the tree grows. read loads the bytes within
 * the size limit and hands them to parse, which drives a builder that fills the root, the line
 * table and the member ranges. Both report a fault through status and error. readTopLevelText
 * takes another path: it streams the file in small chunks through a handler that builds no tree
 * and stops at the first matching member.
 */
#include "engine/io/JsonFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <unordered_set>

namespace engine {

namespace {

// A character iterator that tells where the parser has read to, so the builder below knows
// the place of each value as it is made.
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    // Copies share the cursor, so whichever copy the parser advances, the builder sees the latest
    // place. The end iterator gets a null cursor, since it only marks a position.
    CountingIterator(const char* at, const char** cursor) : at_(at), cursor_(cursor) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        if (cursor_) *cursor_ = at_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_ = nullptr;
    const char** cursor_ = nullptr;
};

std::string megabytes(std::size_t bytes) {
    // Whole multiples of 2^20 read as MB, so 4194304 gives "4 MB"; 1500 gives "1500 bytes", so a
    // limit is not shown rounded.
    return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

// The reason in a library message, without its "[json.exception.x.n] " tag and its own place.
std::string reasonOf(const std::string& what) {
    std::string reason = what;
    if (reason.starts_with("[json.exception.")) {
        auto close = reason.find("] ");
        if (close != std::string::npos) reason.erase(0, close + 2);
    }
    if (reason.starts_with("parse error")) {
        auto colon = reason.find(": ");
        if (colon != std::string::npos) reason.erase(0, colon + 2);
    }
    return reason;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Opens a file for reading without waiting for the writer of a pipe; reads block from
// then on (a pipe still ends when its writer does). -1 with `error` set when it fails.
int openForReading(const std::filesystem::path& path, int& error) {
    // O_NONBLOCK lets the open of a pipe return at once even when no writer has it open. It is
    // taken off again below because a later read could otherwise fail with EAGAIN, which the read
    // loops here do not retry.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// A file read a little at a time, as far as its reader asks and never past `limit` bytes.
class ChunkedFile {
public:
    // Takes ownership of the descriptor and closes it at the end, which is why copying is deleted:
    // a second owner would close it twice.
    ChunkedFile(int fd, std::size_t limit) : fd_(fd), left_(limit) {}
    ~ChunkedFile() { ::close(fd_); }
    ChunkedFile(const ChunkedFile&) = delete;
    ChunkedFile& operator=(const ChunkedFile&) = delete;

    // Refills only when the chunk is used up, so this call may block on a read. current() is valid
    // only after this has returned false, and after advance() it must be asked again.
    bool atEnd() {
        if (at_ == size_) fill();
        return at_ == size_;
    }
    char current() const { return buffer_[at_]; }
    void advance() { ++at_; }

private:
    void fill() {
        at_ = size_ = 0;
        // A read asks for at most `left_` bytes, so the limit holds exactly: with a limit of 5000,
        // a full chunk of 4096 leaves 904 for the next. At zero the loop is skipped and the file
        // stays at its end.
        while (left_ > 0) {
            ssize_t n = ::read(fd_, buffer_, std::min(sizeof buffer_, left_));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) left_ = 0; // the end, or a fault the parse then sees as the end
            else {
                size_ = static_cast<std::size_t>(n);
                left_ -= size_;
            }
            return;
        }
    }

    int fd_;
    std::size_t left_;
    char buffer_[4096];
    std::size_t at_ = 0;
    std::size_t size_ = 0;
};

// The parser's view of a ChunkedFile; the default one stands for its end.
class ChunkedIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    ChunkedIterator() = default;
    explicit ChunkedIterator(ChunkedFile* file) : file_(file) {}
    char operator*() const { return file_->current(); }
    ChunkedIterator& operator++() {
        file_->advance();
        return *this;
    }
    ChunkedIterator operator++(int) {
        ChunkedIterator before = *this;
        ++*this;
        return before;
    }
    // Tells only whether both are at their end, which is all a walk towards the default iterator
    // needs. Two live iterators compare equal wherever they stand, and copies share the file's
    // position, so advancing one advances them all.
    bool operator==(const ChunkedIterator& other) const { return ended() == other.ended(); }

private:
    bool ended() const { return !file_ || file_->atEnd(); }
    ChunkedFile* file_ = nullptr;
};

// Follows the parser's events until the top-level member it looks for has its value, and
// then stops the parse: nothing after that member is read.
class TopLevelText {
public:
    // Each handler returns whether the parser should go on. `key_` is a view, so the caller's text
    // must outlive the parse.
    explicit TopLevelText(std::string_view key) : key_(key) {}

    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(Json::number_integer_t) { return scalar(); }
    bool number_unsigned(Json::number_unsigned_t) { return scalar(); }
    bool number_float(Json::number_float_t, const std::string&) { return scalar(); }
    bool binary(Json::binary_t&) { return scalar(); }
    bool string(std::string& v) {
        if (depth_ == 1 && wanted_) found = std::move(v);
        return scalar();
    }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    // Closing the top-level object brings the depth to 0, which stops the parse with nothing
    // found.
    bool end_object() { return --depth_ > 0; }
    bool end_array() { return --depth_ > 0; }
    bool key(std::string& k) {
        if (depth_ == 1) wanted_ = k == key_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

    std::optional<std::string> found;

private:
    // At the top, or the value looked for: done either way.
    bool scalar() const { return depth_ > 1 || (depth_ == 1 && !wanted_); }
    // Refuses a top-level array, and a wanted member whose value is an object or array, leaving
    // `found` empty. The depth bound matches the builder's: 512 levels pass, the next is refused.
    bool open(bool object) {
        if (depth_ == 0 && !object) return false;
        if (depth_ == 1 && wanted_) return false;
        return ++depth_ <= JsonFile::kMaxDepth;
    }

    std::string_view key_;
    int depth_ = 0;
    bool wanted_ = false;
};

} // namespace

// Builds the document from the parser's events (as the library's own builder does) while
// keeping places and the nesting bound.
class JsonDomBuilder {
public:
    // The cursor is held by reference because the iterator moves it during the parse; a copied
    // pointer would stay at the start of the text.
    JsonDomBuilder(JsonFile& file, const char* const& cursor) : file_(file), cursor_(cursor) {}

    bool null() { return value(nullptr); }
    bool boolean(bool v) { return value(v); }
    bool number_integer(Json::number_integer_t v) { return value(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(v); }
    bool number_float(Json::number_float_t v, const std::string&) { return value(v); }
    bool string(std::string& v) { return value(std::move(v)); }
    bool binary(Json::binary_t& v) { return value(std::move(v)); }

    bool start_object(std::size_t) { return open(Json::value_t::object); }
    bool start_array(std::size_t) { return open(Json::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& k) {
        Json& top = *stack_.back();
        // Recorded for the root's own keys only: when a nested object closes, `endMember` still
        // needs the key and offset of the member that holds it.
        if (stack_.size() == 1) {
            memberKey_ = k;
            keyEnd_ = offset(); // just after the key's closing quote
        }
        // This creates the member as null or finds the earlier one, and `place` then writes the
        // value there, so a repeated key ends with its last value.
        slot_ = &top[k];
        return true;
    }

    // Placed at the last byte the parser read.
    bool parse_error(std::size_t position, const std::string&, const Json::exception& e) {
        fail(position, "unreadable JSON: " + reasonOf(e.what()));
        return false;
    }

    std::size_t failedAt = 0;
    std::string failure;

private:
    std::size_t offset() const { return static_cast<std::size_t>(cursor_ - file_.text.data()); }

    // The line of the byte just read.
    std::size_t lineHere() {
        std::size_t at = offset() > 0 ? offset() - 1 : 0;
        line_ += static_cast<std::size_t>(std::count(file_.text.begin() + static_cast<std::ptrdiff_t>(counted_),
                                                     file_.text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        counted_ = at;
        return line_;
    }

    void fail(std::size_t position, std::string what) {
        failedAt = position;
        failure = std::move(what);
    }

    template <typename V>
    Json* place(V&& v) {
        // An empty stack means this value is the root. Inside an array it is appended, inside an
        // object it goes to the slot its key prepared. The returned pointer stays good while that
        // container is open, because its parent array cannot grow until it closes.
        if (stack_.empty()) {
            file_.root = Json(std::forward<V>(v));
            return &file_.root;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            auto& items = top.get_ref<Json::array_t&>();
            items.emplace_back(std::forward<V>(v));
            return &items.back();
        }
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }

    template <typename V>
    bool value(V&& v) {
        place(std::forward<V>(v));
        // A scalar directly in the root object completes its member here; an object or array does
        // so in `close`, once its last bracket is read.
        if (stack_.size() == 1 && stack_.back()->is_object()) endMember(true);
        return true;
    }

    bool open(Json::value_t type) {
        if (stack_.size() >= static_cast<std::size_t>(JsonFile::kMaxDepth)) {
            fail(offset(), "nested deeper than " + std::to_string(JsonFile::kMaxDepth) + " levels");
            return false;
        }
        Json* made = place(type);
        // The line is filed under the address of the object's or array's own heap storage, not of
        // the Json value: a growing parent array moves its elements, yet their storage stays where
        // it is.
        const void* storage = made->is_object() ? static_cast<const void*>(&made->get_ref<const Json::object_t&>())
                                                : static_cast<const void*>(&made->get_ref<const Json::array_t&>());
        file_.lines_[storage] = lineHere();
        stack_.push_back(made);
        return true;
    }

    bool close() {
        stack_.pop_back();
        if (stack_.size() == 1 && stack_.back()->is_object()) endMember(false);
        return true;
    }

    // A value of the top-level object is complete: record its bytes. It starts after the
    // key and its ':'; a number is complete only once the character after it was read.
    void endMember(bool scalar) {
        const std::string& text = file_.text;
        // In {"a": 12, "b": 0} the key ends at offset 4, and 9 bytes are read when 12 is reported.
        // Stepping back over the comma gives end 8, and skipping the colon and space gives begin
        // 6, so the range holds "12". Objects and arrays are not trimmed, since their own closing
        // '}' would be lost.
        std::size_t end = offset();
        if (scalar)
            while (end > 0 && (isSpace(text[end - 1]) || text[end - 1] == ',' || text[end - 1] == '}')) --end;
        std::size_t begin = keyEnd_;
        while (begin < end && (isSpace(text[begin]) || text[begin] == ':')) ++begin;
        file_.members.push_back({memberKey_, begin, end});
    }

private:
    JsonFile& file_;
    const char* const& cursor_;
    std::vector<Json*> stack_;
    Json* slot_ = nullptr;
    std::string memberKey_;
    std::size_t keyEnd_ = 0;
    std::size_t line_ = 1;
    std::size_t counted_ = 0;
};

std::size_t JsonFile::lineOf(const Json& value) const {
    // `value` must refer into `root` itself, not to a copy, which has storage of its own. Scalars
    // have no recorded place and give 0.
    const void* storage = nullptr;
    if (value.is_object()) storage = &value.get_ref<const Json::object_t&>();
    else if (value.is_array()) storage = &value.get_ref<const Json::array_t&>();
    if (!storage) return 0;
    auto it = lines_.find(storage);
    return it == lines_.end() ? 0 : it->second;
}

JsonFile JsonFile::read(const std::filesystem::path& path, const JsonLimits& limits) {
    return read(path, path.string(), limits);
}

JsonFile JsonFile::read(const std::filesystem::path& path, const std::string& label, const JsonLimits& limits) {
    JsonFile file;
    int error = 0;
    int fd = openForReading(path, error);
    if (fd < 0) {
        // A path that leads through something that is no folder (ENOTDIR) counts as missing, like
        // an absent name; other failures to open, such as a lack of permission, are unreadable.
        file.status = error == ENOENT || error == ENOTDIR ? Status::Missing : Status::Unreadable;
        file.error = message(label, 0, 0,
                             file.status == Status::Missing ? std::string("no such ") + limits.kind
                                                            : std::string("cannot read the ") + limits.kind + ": " +
                                                                  std::strerror(error));
        return file;
    }
    // The bound is what keeps a device that never ends from filling memory.
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        // With a limit of 100 and 60 bytes held, this asks for at most 41. The loop ends once the
        // extra byte arrives, so `want` stays above zero and a read of 0 means the end of the
        // file.
        std::size_t want = std::min(sizeof buffer, limits.maxBytes + 1 - text.size());
        ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > limits.maxBytes) break;
    }
    ::close(fd);
    if (error != 0) {
        file.status = Status::Unreadable;
        file.error = message(label, 0, 0, std::string("cannot read the ") + limits.kind + ": " + std::strerror(error));
        return file;
    }
    // One byte past the limit was read if there was one: parse refuses it.
    return parse(std::move(text), label, limits);
}

std::optional<std::string> JsonFile::readTopLevelText(const std::filesystem::path& path, std::string_view key,
                                                      const JsonLimits& limits) {
    int error = 0;
    int fd = openForReading(path, error);
    if (fd < 0) return std::nullopt;
    // At the limit the text simply ends, so a large file is not refused here as `read` would
    // refuse it; a member early in it is still found.
    ChunkedFile file(fd, limits.maxBytes);
    TopLevelText finder(key);
    try {
        Json::sax_parse(ChunkedIterator(&file), ChunkedIterator(), &finder, Json::input_format_t::json, true,
                        limits.comments);
    } catch (const std::exception&) {
        return std::nullopt; // memory; the library reports its own faults through the finder
    }
    // For a key given twice this is the first value, whereas `parse` keeps the last. The parser's
    // own result is ignored because a stop on success and a fault both make it false.
    return finder.found;
}

JsonFile JsonFile::parse(std::string text, const std::string& label, const JsonLimits& limits) {
    JsonFile file;
    if (text.size() > limits.maxBytes) {
        file.status = Status::TooLarge;
        file.error = message(label, 0, 0,
                             std::string("larger than ") + megabytes(limits.maxBytes) + " (the " + limits.kind +
                                 " limit); refused");
        return file;
    }
    // The text must be in its final place before the parse, since the cursor and the builder's
    // offsets are measured from its first byte.
    file.text = std::move(text);
    const char* cursor = file.text.data();
    JsonDomBuilder builder(file, cursor);
    bool parsed = false;
    try {
        const char* begin = file.text.data();
        const char* end = begin + file.text.size();
        parsed = Json::sax_parse(CountingIterator(begin, &cursor), CountingIterator(end, nullptr), &builder,
                                 Json::input_format_t::json, true, limits.comments);
    } catch (const std::exception& e) {
        // The library reports through the builder; anything else (memory) lands here.
        builder.failedAt = static_cast<std::size_t>(cursor - file.text.data());
        builder.failure = std::string("unreadable JSON: ") + reasonOf(e.what());
    }
    if (!parsed) {
        if (builder.failure.empty()) builder.failure = "unreadable JSON";
        std::size_t at = std::min(builder.failedAt > 0 ? builder.failedAt - 1 : 0, file.text.size());
        std::string_view before = std::string_view(file.text).substr(0, at);
        std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        std::size_t newline = before.rfind('\n');
        std::size_t column = newline == std::string_view::npos ? at + 1 : at - newline;
        file.status = Status::Unparsable;
        file.error = message(label, line, column, builder.failure);
        // Drops the half-built tree and its places, so a failed file offers no partial data; the
        // text is kept.
        file.root = Json();
        file.members.clear();
        file.lines_.clear();
        return file;
    }
    // A key given twice keeps only its last value, as the document does.
    std::unordered_set<std::string_view> seen;
    // Walking backwards makes the last occurrence the one that is kept, and reversing restores
    // file order: keys a, b, a end as b, a. `seen` views the keys in `members`, which must stay
    // unchanged until the loop is over.
    std::vector<Member> unique;
    for (auto it = file.members.rbegin(); it != file.members.rend(); ++it)
        if (seen.insert(it->key).second) unique.push_back(*it);
    std::reverse(unique.begin(), unique.end());
    file.members = std::move(unique);
    file.status = Status::Good;
    return file;
}

std::string JsonFile::message(const std::string& label, std::size_t line, std::size_t column, const std::string& what) {
    std::string out = label;
    if (line > 0) {
        out += ':' + std::to_string(line);
        if (column > 0) out += ':' + std::to_string(column);
    }
    out += ": ";
    out += what;
    std::string safe;
    safe.reserve(out.size());
    static const char* const hex = "0123456789abcdef";
    for (unsigned char c : out) {
        if (c == '\n') safe += "\\n";
        else if (c == '\r') safe += "\\r";
        else if (c == '\t') safe += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            safe += "\\u00";
            safe += hex[c >> 4];
            safe += hex[c & 15];
        } else
            safe += static_cast<char>(c);
    }
    return safe;
}

std::string JsonFile::quoted(std::string_view text) {
    // The replace handler substitutes invalid UTF-8, where the default one would throw while a
    // message is being worded.
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace engine
