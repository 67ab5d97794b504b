#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log,
                      Warning,
                      Error };

// "log", "warning", "error": the names the runner writes before each line.
std::string_view logLevelName(LogLevel level);

// One line of the debug log as a sink receives it.
struct LogLine {
    LogLevel level;
    std::string text;
};

// Receives every line written to the debug log. Sinks are called under the log's
// lock, so a sink never sees two lines at once, whichever thread wrote them.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogLine& line) = 0;
};

// The debug log: three levels, safe to write from any thread. With no sink installed,
// warnings and errors go to standard error and plain lines are dropped.
class Log {
public:
    static void log(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    static void addSink(std::shared_ptr<LogSink> sink);
    static void removeSink(const std::shared_ptr<LogSink>& sink);
    static void clearSinks();

private:
    static std::mutex& mutex();
    static std::vector<std::shared_ptr<LogSink>>& sinks();
};

// Keeps every line in memory, for tests.
class CaptureSink final : public LogSink {
public:
    void write(const LogLine& line) override;
    std::vector<LogLine> lines() const;
    std::vector<std::string> texts(LogLevel level) const;
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

// Writes "LEVEL<TAB>text" lines to a file or to standard output, through spdlog.
class StreamSink final : public LogSink {
public:
    // path "-" is standard output. Throws std::runtime_error if the file cannot be opened.
    explicit StreamSink(const std::string& path);
    ~StreamSink() override;
    void write(const LogLine& line) override;
    void flush();
    // Why a line could not be written (a full disk, a closed pipe); empty while every line
    // got through. The first failure is kept.
    std::string failure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes warnings and errors to standard error (the runner's default).
class ConsoleSink final : public LogSink {
public:
    explicit ConsoleSink(LogLevel minimum = LogLevel::Warning) : minimum_(minimum) {}
    void write(const LogLine& line) override;

private:
    LogLevel minimum_;
};

} // namespace engine
