/*
 * Finds a pixel's four bytes by row and column: (3, 2) in a picture 10 wide starts at byte (2 x 10
 * + 3) x 4 = 92.
 */
#include "engine/backend/WindowPixels.h"

namespace engine {

std::array<std::uint8_t, 4> WindowPixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    if (i + 3 >= rgba.size()) return {};
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

} // namespace engine
