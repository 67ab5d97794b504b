/*
 * Makes throwaway inputs for the window backend's tests: a scratch folder, a PCM sound and an
 * uncompressed picture. Both file writers work out the data size first, because the headers that
 * carry it come before the data, and then stream everything through byte-wise helpers, so the
 * output is little-endian on every host.
 */
#include "tests/engine/backend/TestFiles.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace backendtest {

TempFolder::TempFolder() {
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvath-backend-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // On failure path_ stays empty, which the destructor takes as nothing to remove.
    if (::mkdtemp(name.data())) path_ = name.data();
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

namespace {
void put32(std::ofstream& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::ofstream& out, std::uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
}
} // namespace

std::filesystem::path writeWav(const std::filesystem::path& path, float seconds) {
    constexpr std::uint32_t kRate = 22050;
    auto frames = static_cast<std::uint32_t>(seconds * static_cast<float>(kRate));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 5 seconds make 110250 frames, so 36 + 220500
    // = 220536.
    put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i)
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                       2000.0 * std::sin(6.283185307179586 * 440.0 * i / kRate))));
    return path;
}

std::filesystem::path writeBmp(const std::filesystem::path& path, const std::vector<std::vector<std::uint32_t>>& rows) {
    auto height = static_cast<std::uint32_t>(rows.size());
    auto width = static_cast<std::uint32_t>(rows.empty() ? 0 : rows[0].size());
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16,
    // while 16 pixels take exactly 48.
    std::uint32_t stride = (width * 3 + 3) / 4 * 4;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("BM", 2);
    put32(out, 54 + stride * height);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 24);
    for (int i = 0; i < 6; ++i) put32(out, 0); // no compression, default resolution and palette
    // Stored bottom row first, blue-green-red.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        // The stride comes from the first row, so all rows must have its length.
        std::uint32_t written = 0;
        for (std::uint32_t pixel : *row) {
            out.put(static_cast<char>(pixel & 0xff));
            out.put(static_cast<char>((pixel >> 8) & 0xff));
            out.put(static_cast<char>((pixel >> 16) & 0xff));
            written += 3;
        }
        for (; written < stride; ++written) out.put(0);
    }
    return path;
}

} // namespace backendtest
