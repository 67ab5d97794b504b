/*
 * Works out one scale and one offset at construction and uses them for every conversion, so
 * toOutput() and toScreen() undo each other up to rounding.
 */
#include "engine/backend/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float atLeastOne(float v) { return std::isfinite(v) && v >= 1.0f ? v : 1.0f; }
} // namespace

Letterbox::Letterbox(Vec2 logicalSize, Vec2 outputSize)
    : logical_(atLeastOne(logicalSize.x), atLeastOne(logicalSize.y)),
      output_(atLeastOne(outputSize.x), atLeastOne(outputSize.y)) {
    // The smaller ratio lets both sides fit: 800x600 on 1920x1200 takes min(2.4, 2) = 2, leaving
    // 160 pixels on the left and right.
    scale_ = std::min(output_.x / logical_.x, output_.y / logical_.y);
    offset_ = (output_ - logical_ * scale_) * 0.5f;
}

Rect Letterbox::viewport() const { return Rect{offset_.x, offset_.y, logical_.x * scale_, logical_.y * scale_}; }

Vec2 Letterbox::toOutput(Vec2 p) const {
    return Vec2(offset_.x + p.x * scale_, offset_.y + (logical_.y - p.y) * scale_);
}

Vec2 Letterbox::toScreen(Vec2 p) const {
    return Vec2((p.x - offset_.x) / scale_, logical_.y - (p.y - offset_.y) / scale_);
}

Rect Letterbox::toOutput(const Rect& r) const {
    Vec2 topLeft = toOutput(Vec2(r.x, r.y + r.height));
    return Rect{topLeft.x, topLeft.y, r.width * scale_, r.height * scale_};
}

} // namespace engine
