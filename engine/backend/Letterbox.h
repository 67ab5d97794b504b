#pragma once
#include "engine/math/MathTypes.h"
#include "engine/math/Rect.h"

namespace engine {

// Fits the engine's logical screen (pixels, origin at the bottom left) into the window's
// drawing surface (pixels, origin at the top left): scaled by one factor so nothing is
// stretched, centred, with bars on the sides that are left over.
class Letterbox {
public:
    Letterbox() = default;
    // Sizes below one pixel count as one.
    Letterbox(Vec2 logicalSize, Vec2 outputSize);

    float scale() const { return scale_; }
    // Where the logical screen's top-left corner lies on the surface.
    Vec2 offset() const { return offset_; }
    Vec2 logicalSize() const { return logical_; }
    Vec2 outputSize() const { return output_; }
    // The logical screen's area on the surface (surface pixels, top-left origin).
    Rect viewport() const;

    Vec2 toOutput(Vec2 screenPoint) const;
    Vec2 toScreen(Vec2 outputPoint) const;
    // A screen rectangle (minimum corner at its bottom left) as a surface rectangle (minimum
    // corner at its top left).
    Rect toOutput(const Rect& screenRect) const;

private:
    Vec2 logical_{1.0f, 1.0f};
    Vec2 output_{1.0f, 1.0f};
    float scale_ = 1.0f;
    Vec2 offset_{0.0f, 0.0f};
};

} // namespace engine
