#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace backendtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes a mono 16-bit WAV file of a quiet 440 Hz tone lasting `seconds`; returns its path.
std::filesystem::path writeWav(const std::filesystem::path& path, float seconds);

// Writes a 24-bit BMP picture; `rows` from the top, each pixel 0xRRGGBB. Returns its path.
std::filesystem::path writeBmp(const std::filesystem::path& path, const std::vector<std::vector<std::uint32_t>>& rows);

} // namespace backendtest
