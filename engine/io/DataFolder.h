#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The persistent data folder (save file, stored answers of services). It defaults to
// $XDG_DATA_HOME/korvath, else ~/.local/share/korvath, and is made when first needed.
// Test worlds never reach the user's folder: the process reset points it at a fresh
// temporary folder of this process.
class DataFolder {
public:
    static std::filesystem::path path();
    static void setPath(std::filesystem::path folder);
    static std::filesystem::path defaultPath();
    // Creates the folder if it is missing; false (with the reason) if it cannot.
    static bool ensure(std::string* error = nullptr);
};

} // namespace engine
