// Tests never reach the user's data folder: every process reset points the data folder at
// one folder of this test process, emptied each time and removed when the process ends.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/ProcessReset.h"
#include "engine/io/DataFolder.h"

namespace {

struct TestDataFolder {
    std::filesystem::path folder;
    ~TestDataFolder() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
    void reset() {
        std::error_code ec;
        if (folder.empty())
            folder = std::filesystem::temp_directory_path(ec) / ("korvath-test-data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder, ec);
        engine::DataFolder::setPath(folder);
    }
};

TestDataFolder& testDataFolder() {
    static TestDataFolder folder;
    return folder;
}

} // namespace

ENGINE_PROCESS_RESET([] { testDataFolder().reset(); });
