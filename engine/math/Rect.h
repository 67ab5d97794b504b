#pragma once
// An axis-aligned rectangle (x, y = its minimum corner). Game play areas lie in the world's
// x-z plane and store world z as the rectangle's y.

#include "engine/math/MathTypes.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static Rect minMax(float xMin, float yMin, float xMax, float yMax);

    float xMin() const { return x; }
    float yMin() const { return y; }
    // Always x + width and y + height, the very expressions contains() compares with, so a point
    // placed on the far edge counts as inside.
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return Vec2(xMin(), yMin()); }
    Vec2 max() const { return Vec2(xMax(), yMax()); }
    Vec2 center() const { return Vec2(x + width * 0.5f, y + height * 0.5f); }
    Vec2 size() const { return Vec2(width, height); }

    // All four edges count as inside. A negative width or height contains nothing.
    bool contains(Vec2 point) const;
    // Shared edges count as overlapping, as for contains().
    bool overlaps(const Rect& other) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace engine
