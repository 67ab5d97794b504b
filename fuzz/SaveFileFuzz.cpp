// Feeds arbitrary bytes to the save-file reader as SaveData.json. Loading must give a
// record or nothing, never throw or crash; a file that does not parse must be kept aside,
// and a save afterwards must give a file that loads with every other record unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/io/JsonFile.h"
#include "engine/io/SaveFile.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzTypes.h"

namespace {
// In memory where the machine has it: every input writes and syncs the file.
const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        return base / ("korvath-fuzz-save-" + std::to_string(::getpid()));
    }();
    return path;
}

struct RemoveAtExit {
    std::filesystem::path path;
    ~RemoveAtExit() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silenceLog();
    static RemoveAtExit cleanup{folder()};

    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    {
        std::ofstream out(folder() / "SaveData.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    constexpr engine::JsonLimits kLimits{"save file", 4u << 20, false};
    engine::JsonFile before = engine::JsonFile::read(folder() / "SaveData.json", kLimits);
    engine::SaveFile file(folder());
    auto record = file.load<fuzz::FuzzRecord>("mySetting");
    (void)file.loadValue("other");
    if (!file.save("mySetting", record.value_or(fuzz::FuzzRecord{}))) std::abort();
    if (!file.load<fuzz::FuzzRecord>("mySetting")) std::abort();
    engine::JsonFile after = engine::JsonFile::read(folder() / "SaveData.json", kLimits);
    if (!after.ok()) std::abort();
    if (before.ok() && before.root.is_object()) {
        // Records of others come back as they were.
        for (auto it = before.root.begin(); it != before.root.end(); ++it)
            if (it.key() != "mySetting" && after.root.value(it.key(), engine::Json()) != it.value()) std::abort();
        if (after.root.size() != before.root.size() + (before.root.contains("mySetting") ? 0 : 1)) std::abort();
    }
    return 0;
}
