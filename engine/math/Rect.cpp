/*
 * Builds rectangles from their edges and tests points and other rectangles with inclusive
 * comparisons.
 */
#include "engine/math/Rect.h"

namespace engine {

Rect Rect::minMax(float xMin, float yMin, float xMax, float yMax) {
    // An xMax below xMin is kept as a negative width.
    return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
}

bool Rect::contains(Vec2 point) const {
    return xMin() <= point.x && point.x <= xMax() && yMin() <= point.y && point.y <= yMax();
}

bool Rect::overlaps(const Rect& other) const {
    return xMin() <= other.xMax() && other.xMin() <= xMax() && yMin() <= other.yMax() &&
           other.yMin() <= yMax();
}

} // namespace engine
