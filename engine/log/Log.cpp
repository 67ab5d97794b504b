/*
 * Passes each log line to a shared list of sinks under one mutex, and holds the sinks that capture
 * lines in memory, write them through spdlog or print them to standard error. The level shorthands
 * all end in Log::write, which fills one reused LogLine and calls the sinks in the order they were
 * added. Since that mutex is held throughout and is not recursive, a sink's write must not call
 * Log itself.
 */
#include "engine/log/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>

namespace engine {

// The views span whole string literals, so their data() is null-terminated; the fprintf calls with
// %s depend on that.
std::string_view logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Log: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "log";
}

// A function-local static is built on first use, so logging already works from static initialisers
// in other source files.
std::mutex& Log::mutex() {
    static std::mutex m;
    return m;
}

std::vector<std::shared_ptr<LogSink>>& Log::sinks() {
    static std::vector<std::shared_ptr<LogSink>> s;
    return s;
}

void Log::log(std::string_view text) { write(LogLevel::Log, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex());
    // One line refilled under the lock, its room kept: writing takes nothing from the heap.
    static LogLine line;
    line.level = level;
    line.text.assign(text);
    if (sinks().empty()) {
        if (level != LogLevel::Log)
            std::fprintf(stderr, "%s\t%s\n", logLevelName(level).data(), line.text.c_str());
        return;
    }
    // The line is overwritten by the next write, so a sink that wants to keep it must copy it, as
    // CaptureSink does.
    for (auto& sink : sinks()) sink->write(line);
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(mutex());
    sinks().push_back(std::move(sink));
}

// Matches by pointer and takes out every occurrence; a sink added twice receives each line twice
// until then. An unknown sink changes nothing.
void Log::removeSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(mutex());
    auto& s = sinks();
    s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

void Log::clearSinks() {
    std::lock_guard lock(mutex());
    sinks().clear();
}

// Has its own lock because the readers below run outside Log's. They return copies, which later
// writes cannot alter.
void CaptureSink::write(const LogLine& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<LogLine> CaptureSink::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> CaptureSink::texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool CaptureSink::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

bool CaptureSink::contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

void CaptureSink::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

struct StreamSink::Impl {
    std::shared_ptr<spdlog::logger> logger;
    mutable std::mutex mutex;
    std::string failure;
    bool toStandardOutput = false;
};

StreamSink::StreamSink(const std::string& path) : impl_(std::make_unique<Impl>()) {
    spdlog::sink_ptr sink;
    impl_->toStandardOutput = path == "-";
    if (impl_->toStandardOutput)
        sink = std::make_shared<spdlog::sinks::stdout_sink_st>();
    else
        sink = std::make_shared<spdlog::sinks::basic_file_sink_st>(path, true); // throws spdlog_ex
    // Log's own lock serialises writes, so single-threaded sinks suffice.
    impl_->logger = std::make_shared<spdlog::logger>("log", std::move(sink));
    // Only the message itself is printed; write puts the level name into it.
    impl_->logger->set_pattern("%v");
    impl_->logger->set_level(spdlog::level::trace);
    // Trace is the lowest level, so every line is flushed as it is written and a failed write
    // shows up early.
    impl_->logger->flush_on(spdlog::level::trace);
    // spdlog reports a failed write to its error handler, not to the caller.
    Impl* impl = impl_.get();
    // The raw pointer stays good because the Impl owns the logger and sits at a fixed heap
    // address.
    impl_->logger->set_error_handler([impl](const std::string& why) {
        std::lock_guard lock(impl->mutex);
        if (impl->failure.empty()) impl->failure = why;
    });
}

std::string StreamSink::failure() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->failure;
}

StreamSink::~StreamSink() {
    if (impl_ && impl_->logger) impl_->logger->flush();
}

// The text goes in as an argument, so braces in it are not read as format fields. Every line is
// sent at info, whatever its own level.
void StreamSink::write(const LogLine& line) {
    impl_->logger->info("{}\t{}", logLevelName(line.level), line.text);
}

void StreamSink::flush() {
    // ferror stays set after an earlier failed write, so a loss is noticed here even if this flush
    // succeeds.
    impl_->logger->flush();
    // spdlog's standard output sink does not check its writes.
    if (impl_->toStandardOutput && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
        std::lock_guard lock(impl_->mutex);
        if (impl_->failure.empty()) impl_->failure = "cannot write to standard output";
    }
}

void ConsoleSink::write(const LogLine& line) {
    // Relies on the enumerators rising in severity: with a minimum of Warning (1), Log (0) is
    // dropped.
    if (static_cast<int>(line.level) < static_cast<int>(minimum_)) return;
    std::fprintf(stderr, "%s\t%s\n", logLevelName(line.level).data(), line.text.c_str());
}

} // namespace engine
