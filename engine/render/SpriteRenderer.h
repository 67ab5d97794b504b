#pragma once
#include <string>

#include "engine/render/ColorTarget.h"
#include "engine/render/Renderer.h"

namespace engine {

// A flat picture in the object's local x-y plane, centred on the object, tinted by
// `color`.
class SpriteRenderer : public Renderer, public ColorTarget {
public:
    std::string sprite; // image name
    Vec2 size = kVec2One;
    Color color = kColorWhite;
    bool flipX = false;
    bool flipY = false;

    Bounds bounds() const override;

    Color targetColor() const override { return color; }
    void setTargetColor(Color tint) override { color = tint; }

    static void describe(Schema<SpriteRenderer>& s);
};

} // namespace engine
