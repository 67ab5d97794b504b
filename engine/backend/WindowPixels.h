#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace engine {

// A picture read back from the window: 8-bit RGBA, rows from the top, as the window shows it.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
    // Outside the picture: all zero.
    std::array<std::uint8_t, 4> at(int x, int y) const;
};

} // namespace engine
