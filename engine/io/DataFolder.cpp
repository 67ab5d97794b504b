/*
 * Keeps one process-wide choice of data folder and works out a default from the environment.
 * path() fills that choice on first use and keeps it until setPath replaces it, so later changes
 * to the environment go unnoticed. ensure makes whatever folder path() gives.
 */
#include "engine/io/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace engine {

namespace {

std::optional<std::filesystem::path>& chosen() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

} // namespace

std::filesystem::path DataFolder::defaultPath(std::string_view appName) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset, so an empty XDG_DATA_HOME falls through to HOME.
    if (xdg && *xdg) return std::filesystem::path(xdg) / appName;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / appName;
    std::error_code ec;
    // With neither variable set, a hidden folder in the current one serves: "game" gives
    // ".game-data".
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
