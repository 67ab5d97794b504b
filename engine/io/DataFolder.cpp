#include "engine/io/DataFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "engine/core/ProcessReset.h"

namespace engine {

namespace {

std::optional<std::filesystem::path>& chosen() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

// One folder per test process, emptied at every reset and removed at exit.
struct TestFolder {
    std::filesystem::path folder;
    ~TestFolder() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    void reset() {
        std::error_code ec;
        if (folder.empty())
            folder = std::filesystem::temp_directory_path(ec) / ("korvath-test-data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, ec);
        chosen() = folder;
    }
};

TestFolder& testFolder() {
    static TestFolder folder;
    return folder;
}

} // namespace

ENGINE_PROCESS_RESET([] { testFolder().reset(); });

std::filesystem::path DataFolder::defaultPath(std::string_view appName) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / appName;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / appName;
    std::error_code ec;
    return std::filesystem::current_path(ec) / ("." + std::string(appName) + "-data");
}

std::filesystem::path DataFolder::path() {
    if (!chosen()) chosen() = defaultPath(program_invocation_short_name);
    return *chosen();
}

void DataFolder::setPath(std::filesystem::path folder) { chosen() = std::move(folder); }

bool DataFolder::ensure(std::string* error) {
    std::error_code ec;
    std::filesystem::path folder = path();
    if (std::filesystem::is_directory(folder, ec)) return true;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder)) {
        if (error) *error = "cannot make the data folder " + folder.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

} // namespace engine
