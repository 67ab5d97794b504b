#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// The persistent data folder (save file, stored answers of services), made when first
// needed. The application sets it (normally to defaultPath of its own name); until then it
// is the default folder of the program's name. The test fixtures point it at a folder of
// their own, so tests never reach the user's folder.
class DataFolder {
public:
    static std::filesystem::path path();
    static void setPath(std::filesystem::path folder);
    // The per-user data folder of the application `appName`: $XDG_DATA_HOME/appName, else
    // ~/.local/share/appName.
    static std::filesystem::path defaultPath(std::string_view appName);
    // Creates the folder if it is missing; false (with the reason) if it cannot.
    static bool ensure(std::string* error = nullptr);
};

} // namespace engine
